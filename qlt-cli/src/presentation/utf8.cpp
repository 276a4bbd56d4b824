#include "presentation/utf8.hpp"

#include <utf8proc.h>

namespace qlt::presentation::utf8 {

std::size_t width(const Character& c) {
    if (c.code_point < 0) {
        return 1;
    }
    return static_cast<std::size_t>(utf8proc_charwidth(c.code_point));
}

std::size_t width(std::string_view text) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Most cells are ASCII: printable characters take one column, controls none, as the
        // property table says, without the lookup.
        if (const auto byte = static_cast<unsigned char>(text[at]); byte < 0x80) {
            total += byte >= 0x20 && byte != 0x7f ? 1 : 0;
            ++at;
            continue;
        }
        const Character c = character_at(text, at);
        total += width(c);
        at += c.bytes.size();
    }
    return total;
}

}  // namespace qlt::presentation::utf8
