#include "quillet_client/text.hpp"

#include <utf8proc.h>

namespace quillet_client::text {

Character character_at(std::string_view text, std::size_t at) {
    utf8proc_int32_t code_point = -1;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                         static_cast<utf8proc_ssize_t>(text.size() - at), &code_point);
    if (length <= 0) {
        return {-1, text.substr(at, 1)};
    }
    return {code_point, text.substr(at, static_cast<std::size_t>(length))};
}

bool is_white_space(int code_point) {
    // Tab to carriage return and next line are controls, not separators, yet white space.
    if ((code_point >= 0x09 && code_point <= 0x0D) || code_point == 0x85) {
        return true;
    }
    if (code_point < 0) {
        return false;
    }
    switch (utf8proc_category(code_point)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: return true;
        default: return false;
    }
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Character c = character_at(text, at);
        if (c.code_point < 0) {
            return false;
        }
        at += c.bytes.size();
    }
    return true;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;  // one past the last character that is not white space
    for (std::size_t at = 0; at < text.size();) {
        const Character c = character_at(text, at);
        if (!is_white_space(c.code_point)) {
            begin = std::min(begin, at);
            end = at + c.bytes.size();
        }
        at += c.bytes.size();
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace quillet_client::text
