#include "presentation/utf8.hpp"

#include <utf8proc.h>

namespace qlt::presentation::utf8 {

Character character_at(std::string_view text, std::size_t at) {
    utf8proc_int32_t code_point = -1;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                         static_cast<utf8proc_ssize_t>(text.size() - at), &code_point);
    if (length <= 0) {
        return {-1, text.substr(at, 1)};
    }
    return {code_point, text.substr(at, static_cast<std::size_t>(length))};
}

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

bool is_white_space(const Character& c) {
    if ((c.code_point >= 0x09 && c.code_point <= 0x0d) || c.code_point == 0x85) {
        return true;
    }
    if (c.code_point < 0) {
        return false;
    }
    switch (utf8proc_category(c.code_point)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: return true;
        default: return false;
    }
}

}  // namespace qlt::presentation::utf8
