/*
 * Percent-encodes a string so it can stand as a single URL component.
 */
#include "quillet_client/encoding.hpp"

namespace quillet_client {

namespace {

bool passes_unencoded(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
           byte == '~';
}

}  // namespace

// Every byte outside letters, digits and -._~ becomes %XX in uppercase hex: a space becomes "%20"
// and '/' becomes "%2F". Multibyte UTF-8 is encoded byte by byte.
std::string encode_component(std::string_view text) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (passes_unencoded(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(hex_digits[byte >> 4]);
            encoded.push_back(hex_digits[byte & 0x0F]);
        }
    }
    return encoded;
}

}  // namespace quillet_client
