#include "presentation/utf8.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace qlt::presentation::utf8 {

namespace {

// Whether U+FE0F, VARIATION SELECTOR-16, starts at byte `at` of `text`.
bool emoji_form_at(std::string_view text, std::size_t at) {
    return text.size() - at >= 3 && text[at] == '\xEF' && text[at + 1] == '\xB8' && text[at + 2] == '\x8F';
}

std::size_t character_width(const Character& c) {
    if (c.code_point < 0) {
        return 1;
    }
    return static_cast<std::size_t>(utf8proc_charwidth(c.code_point));
}

// How many leading bytes of `text`, most of a cell, are printable ASCII one column wide each:
// its leading words of printable ASCII, passed eight bytes at a time, but for their last byte,
// which a U+FE0F after it would widen.
std::size_t plain_ascii_prefix(std::string_view text) {
    std::size_t at = 0;
    (void)skip_passing_words(text, at, all_printable_ascii);
    return at > 0 ? at - 1 : 0;
}

}  // namespace

Glyph glyph_beyond_ascii(std::string_view text, std::size_t at) {
    const Character c = character_at(text, at);
    std::size_t columns = character_width(c);
    std::size_t end = at + c.bytes.size();
    if (columns > 0 && emoji_form_at(text, end)) {
        columns = 2;
        end += 3;
    }
    return {std::string_view(text.data() + at, end - at), columns};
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
