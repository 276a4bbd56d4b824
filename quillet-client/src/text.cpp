/*
 * Unicode text helpers over UTF-8 byte strings, built on utf8proc. character_at decodes one code
 * point at a byte offset and reports a malformed byte as code point -1 with a one-byte span, so
 * each loop here moves forward at least one byte per step. Sanitizing, trimming, validating and
 * lower-casing all walk text that way. sanitize copies printable ASCII through in runs, keeps line
 * breaks only in multi-line mode, replaces malformed bytes with U+FFFD, and escapes terminal
 * controls and bidirectional formatting controls.
 */
#include "quillet_client/text.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <utf8proc.h>

namespace quillet_client::text {

Character character_at(std::string_view text, std::size_t at) {
    utf8proc_int32_t code_point = -1;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                         static_cast<utf8proc_ssize_t>(text.size() - at), &code_point);
    // A decoding error yields -1 with a one-byte span, so callers can step past the bad byte.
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
    // Malformed bytes (-1) are never white space, and this check keeps negative values away from
    // utf8proc_category.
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

bool is_unsafe_for_terminal(int code_point) {
    // C0 controls except tab, DEL and the C1 controls, and the bidirectional embedding, override
    // and isolate controls U+202A to U+202E and U+2066 to U+2069.
    return (code_point < 0x20 && code_point != '\t') || (code_point >= 0x7F && code_point < 0xA0) ||
           (code_point >= 0x202A && code_point <= 0x202E) || (code_point >= 0x2066 && code_point <= 0x2069);
}

namespace {

// Where the run of printable ASCII (and tabs) starting at `at` ends: such bytes pass as they are.
std::size_t end_of_safe_ascii(std::string_view text, std::size_t at) {
    while (at < text.size() && ((text[at] >= 0x20 && text[at] < 0x7F) || text[at] == '\t')) {
        ++at;
    }
    return at;
}

}  // namespace

std::string escape(int code_point) { return fmt::format("\\u{{{:x}}}", code_point); }

std::string sanitize(std::string_view text, Lines lines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t end = end_of_safe_ascii(text, at); end != at) {
            out.append(text, at, end - at);
            at = end;
            continue;
        }
        const Character c = character_at(text, at);
        at += c.bytes.size();
        // A CR directly followed by LF is one line break, and multi mode consumes the LF too. A
        // lone CR, and in single mode every CR and LF, is escaped as unsafe.
        const bool crlf = c.code_point == '\r' && text.substr(at, 1) == "\n";
        if (lines == Lines::multi && (c.code_point == '\n' || crlf)) {
            out += '\n';
            at += crlf ? 1 : 0;
        } else if (c.code_point < 0) {
            out += "\uFFFD";
        } else if (is_unsafe_for_terminal(c.code_point)) {
            out += escape(c.code_point);
        } else {
            out += c.bytes;
        }
    }
    return out;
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
    // begin < end only when some non-white character was seen, so empty or all-white text gives an
    // empty view. Malformed bytes count as non-white and are kept.
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

namespace {

// Only A to Z change, so bytes of multi-byte UTF-8 sequences pass through unchanged.
char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equal_ascii_case_insensitive(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold_ascii(x) == fold_ascii(y); });
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), fold_ascii);
    return out;
}

std::string lower_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Character c = character_at(text, at);
        at += c.bytes.size();
        if (c.code_point < 0) {
            // Malformed bytes are copied as they are, not replaced.
            out += c.bytes;
            continue;
        }
        utf8proc_uint8_t encoded[4];
        // One code point maps to one, but its lowercase form may encode to a different number of
        // bytes, so the output length can differ from the input.
        const auto length = utf8proc_encode_char(utf8proc_tolower(c.code_point), encoded);
        out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
    }
    return out;
}

}  // namespace quillet_client::text
