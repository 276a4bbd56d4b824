#pragma once

#include <cstddef>
#include <string_view>

// The Unicode text rules every layer shares.
namespace quillet_client::text {

// One character of a text: its code point and its bytes. A byte that does not start a
// valid UTF-8 sequence is a character of its own with code point -1.
struct Character {
    int code_point;
    std::string_view bytes;
};

// The character starting at byte `at` of `text` (which must be inside the text).
[[nodiscard]] Character character_at(std::string_view text, std::size_t at);

// The Unicode White_Space property.
[[nodiscard]] bool is_white_space(int code_point);

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text without Unicode white space at either end; invalid bytes are never trimmed.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace quillet_client::text
