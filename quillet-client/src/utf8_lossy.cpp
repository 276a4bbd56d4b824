#include "quillet_client/utf8_lossy.hpp"

namespace quillet_client {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct Lead {
    std::size_t length;               // 0: not a lead byte
    unsigned char second_low = 0x80;  // the range the second byte must fall in
    unsigned char second_high = 0xBF;
};

Lead lead_of(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};  // no UTF-16 surrogates
    if (byte >= 0xE1 && byte <= 0xEF) return {3};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    if (byte >= 0xF1 && byte <= 0xF3) return {4};
    return {0};
}

// Bytes of the well-formed sequence starting at `at`, or of the ill-formed prefix to replace
// (at least one), with whether it was well formed.
std::pair<std::size_t, bool> next_sequence(std::string_view bytes, std::size_t at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
        return {1, true};
    }
    const Lead lead = lead_of(byte);
    if (lead.length == 0) {
        return {1, false};
    }
    std::size_t taken = 1;
    for (; taken < lead.length; ++taken) {
        if (at + taken >= bytes.size()) {
            return {taken, false};
        }
        const auto next = static_cast<unsigned char>(bytes[at + taken]);
        const unsigned char low = taken == 1 ? lead.second_low : 0x80;
        const unsigned char high = taken == 1 ? lead.second_high : 0xBF;
        if (next < low || next > high) {
            return {taken, false};
        }
    }
    return {taken, true};
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto [length, well_formed] = next_sequence(bytes, at);
        if (well_formed) {
            text.append(bytes.substr(at, length));
        } else {
            text.append(replacement);
        }
        at += length;
    }
    return text;
}

}  // namespace quillet_client
