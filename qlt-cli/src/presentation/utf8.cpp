#include "presentation/utf8.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace qlt::presentation::utf8 {

namespace {

// Calls `visit` with the columns of each character of `text`. Most cells are ASCII: printable
// characters take one column, controls none, as the property table says, without the lookup.
template <class Visit>
void for_each_character_width(std::string_view text, Visit&& visit) {
    for (std::size_t at = 0; at < text.size();) {
        if (const auto byte = static_cast<unsigned char>(text[at]); byte < 0x80) {
            visit(std::size_t{byte >= 0x20 && byte != 0x7f ? 1U : 0U});
            ++at;
            continue;
        }
        const Character c = character_at(text, at);
        visit(width(c));
        at += c.bytes.size();
    }
}

}  // namespace

std::size_t width(const Character& c) {
    if (c.code_point < 0) {
        return 1;
    }
    return static_cast<std::size_t>(utf8proc_charwidth(c.code_point));
}

std::size_t width(std::string_view text) {
    std::size_t total = 0;
    for_each_character_width(text, [&](std::size_t columns) { total += columns; });
    return total;
}

std::size_t widest_character(std::string_view text) {
    // Leading words of printable ASCII, most of a cell, hold nothing wider than one column.
    std::size_t at = 0;
    (void)skip_passing_words(text, at, all_printable_ascii);
    std::size_t widest = at > 0 ? 1 : 0;
    for_each_character_width(text.substr(at), [&](std::size_t columns) { widest = std::max(widest, columns); });
    return widest;
}

}  // namespace qlt::presentation::utf8
