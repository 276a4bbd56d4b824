#include "presentation/utf8.hpp"
#include "qlt/presentation.hpp"

namespace qlt::presentation {

namespace {

constexpr std::string_view marker = "...";

// ASCII, which most text is, is read without the full decoder.
utf8::Character next_character(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte < 0x80 ? utf8::Character{byte, text.substr(at, 1)} : utf8::character_at(text, at);
}

bool is_white_space(const utf8::Character& c) {
    if (c.code_point < 0x80) {
        return c.code_point == ' ' || (c.code_point >= '\t' && c.code_point <= '\r');
    }
    return quillet_client::text::is_white_space(c.code_point);
}

std::string collapse_white_space(std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    bool gap = false;
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Character c = next_character(text, at);
        at += c.bytes.size();
        if (is_white_space(c)) {
            gap = !joined.empty();
            continue;
        }
        if (gap) {
            joined += ' ';
            gap = false;
        }
        joined += c.bytes;
    }
    return joined;
}

// Whole characters from the start while they fit in `bytes` bytes, or up to `characters` of them.
std::string leading_characters(std::string_view text, std::size_t bytes, std::size_t characters) {
    std::string kept;
    kept.reserve(bytes + marker.size());
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < characters; ++count) {
        const utf8::Character c = next_character(text, at);
        if (kept.size() + c.bytes.size() > bytes) {
            break;
        }
        kept += c.bytes;
        at += c.bytes.size();
    }
    return kept;
}

}  // namespace

std::string compact_text(std::string_view text, std::size_t max) {
    std::string joined = collapse_white_space(text);
    if (joined.size() <= max) {
        return joined;
    }
    if (max > marker.size()) {
        return leading_characters(joined, max - marker.size(), joined.size()) + std::string(marker);
    }
    // Too small a budget for the marker: `max` characters, whatever their size.
    return leading_characters(joined, joined.size(), max);
}

}  // namespace qlt::presentation
