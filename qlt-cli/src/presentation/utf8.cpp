#include "presentation/utf8.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace qlt::presentation::utf8 {

namespace {

// U+FE0F, VARIATION SELECTOR-16.
constexpr std::string_view emoji_form = "\uFE0F";

std::size_t character_width(const Character& c) {
    if (c.code_point < 0) {
        return 1;
    }
    return static_cast<std::size_t>(utf8proc_charwidth(c.code_point));
}

}  // namespace

Glyph glyph_beyond_ascii(std::string_view text, std::size_t at) {
    const Character c = character_at(text, at);
    std::size_t columns = character_width(c);
    std::size_t end = at + c.bytes.size();
    if (columns > 0 && text.substr(end, emoji_form.size()) == emoji_form) {
        columns = 2;
        end += emoji_form.size();
    }
    return {text.substr(at, end - at), columns};
}

std::size_t width(std::string_view text) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Glyph g = glyph_at(text, at);
        total += g.width;
        at += g.bytes.size();
    }
    return total;
}

std::size_t widest_character(std::string_view text) {
    // Leading words of printable ASCII, most of a cell, hold nothing wider than one column but
    // their last character, which a U+FE0F after them would widen: it is looked at again.
    std::size_t at = 0;
    (void)skip_passing_words(text, at, all_printable_ascii);
    std::size_t widest = 0;
    if (at > 0) {
        widest = 1;
        --at;
    }
    while (at < text.size()) {
        const Glyph g = glyph_at(text, at);
        widest = std::max(widest, g.width);
        at += g.bytes.size();
    }
    return widest;
}

}  // namespace qlt::presentation::utf8
