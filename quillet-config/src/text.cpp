/*
 * Checks UTF-8 and trims Unicode white space, using utf8proc. decode_at reads one code point at an
 * offset. is_valid_utf8 walks the text with it, and trim_white_space walks it again to find the
 * first and last characters outside the White_Space set. Text that is not valid UTF-8 is trimmed
 * of ASCII white space only. Every result is a view into the caller's text.
 */
#include "quillet_config/text.hpp"

#include <utf8proc.h>

#include <cstddef>
#include <optional>

namespace quillet_config {

namespace {

struct Decoded {
    utf8proc_int32_t code_point;
    std::size_t length;
};

// utf8proc_iterate returns a negative length for a malformed or truncated sequence, and that
// becomes nullopt.
std::optional<Decoded> decode_at(std::string_view text, std::size_t offset) {
    utf8proc_int32_t code_point = 0;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset);
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - offset), &code_point);
    if (length <= 0) {
        return std::nullopt;
    }
    return Decoded{code_point, static_cast<std::size_t>(length)};
}

// The White_Space property: the space separators, the line and paragraph separators, the
// C0 controls tab to carriage return, and next line.
bool is_white_space(utf8proc_int32_t code_point) {
    // U+0085 and tab through carriage return are Cc, not a separator category, so they need this
    // explicit test. U+00A0, for example, is Zs and is caught by the switch.
    if ((code_point >= 0x09 && code_point <= 0x0D) || code_point == 0x85) {
        return true;
    }
    switch (utf8proc_category(code_point)) {
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return true;
        default:
            return false;
    }
}

// Matches space, tab, line feed, vertical tab, form feed and carriage return.
bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim_ascii(std::string_view text) {
    while (!text.empty() && is_ascii_white_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_ascii_white_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decode_at(text, offset);
        if (!decoded) {
            return false;
        }
        offset += decoded->length;
    }
    return true;
}

std::string_view trim_white_space(std::string_view text) {
    // Validating first means decode_at cannot fail in the loop below, which is why decoded is used
    // unchecked.
    if (!is_valid_utf8(text)) {
        return trim_ascii(text);
    }
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last character that is not white space
    bool seen_content = false;
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decode_at(text, offset);
        if (!is_white_space(decoded->code_point)) {
            if (!seen_content) {
                begin = offset;
                seen_content = true;
            }
            end = offset + decoded->length;
        }
        offset += decoded->length;
    }
    return seen_content ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace quillet_config
