#include "presentation/utf8.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace qlt::presentation::utf8 {

namespace {

// Whether U+FE0F, VARIATION SELECTOR-16, starts at byte `at` of `text`.
bool emoji_form_at(std::string_view text, std::size_t at) {
    return text.size() - at >= 3 && text[at] == '\xEF' && text[at + 1] == '\xB8' && text[at + 2] == '\x8F';
}

// Whether U+FE0F after `c` makes it two cells wide: an emoji, or a keycap base. Bytes that are
// not UTF-8 have no emoji form.
bool has_emoji_form(const Character& c) {
    if (c.code_point < 0x80) {
        return c.code_point >= 0 && is_keycap_base(static_cast<unsigned char>(c.code_point));
    }
    return utf8proc_get_property(c.code_point)->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

std::size_t character_width(const Character& c) {
    if (c.code_point < 0) {
        return 1;
    }
    return static_cast<std::size_t>(utf8proc_charwidth(c.code_point));
}

// How many leading bytes of `text`, most of a cell, are printable ASCII one column wide each:
// its leading words of printable ASCII, passed eight bytes at a time, but for a last byte that
// is a keycap base, which a U+FE0F after it would widen.
std::size_t plain_ascii_prefix(std::string_view text) {
    std::size_t at = 0;
    (void)skip_passing_words(text, at, all_printable_ascii);
    return at > 0 && is_keycap_base(static_cast<unsigned char>(text[at - 1])) ? at - 1 : at;
}

}  // namespace

Glyph glyph_beyond_ascii(std::string_view text, std::size_t at) {
    const Character c = character_at(text, at);
    const std::size_t end = at + c.bytes.size();
    if (emoji_form_at(text, end) && has_emoji_form(c)) {
        return {std::string_view(text.data() + at, end + 3 - at), 2};
    }
    return {c.bytes, character_width(c)};
}

std::size_t width(std::string_view text) {
    std::size_t at = plain_ascii_prefix(text);
    std::size_t total = at;
    while (at < text.size()) {
        const Glyph g = glyph_at(text, at);
        total += g.width;
        at += g.bytes.size();
    }
    return total;
}

std::size_t widest_character(std::string_view text) {
    std::size_t at = plain_ascii_prefix(text);
    std::size_t widest = at > 0 ? 1 : 0;
    while (at < text.size()) {
        const Glyph g = glyph_at(text, at);
        widest = std::max(widest, g.width);
        at += g.bytes.size();
    }
    return widest;
}

}  // namespace qlt::presentation::utf8
