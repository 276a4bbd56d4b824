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
        const Character c = character_at(text, at);
        total += width(c);
        at += c.bytes.size();
    }
    return total;
}

}  // namespace qlt::presentation::utf8
