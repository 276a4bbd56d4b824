#pragma once

#include <cstddef>
#include <string_view>

namespace qlt::presentation::utf8 {

// One character of a text: its code point and its bytes. A byte that does not start a
// valid UTF-8 sequence is a character of its own with code point -1.
struct Character {
    int code_point;
    std::string_view bytes;
};

// The character starting at byte `at` of `text` (which must be inside the text).
[[nodiscard]] Character character_at(std::string_view text, std::size_t at);

// Columns the character takes on a terminal: 2 for wide ones, 0 for combining marks.
[[nodiscard]] std::size_t width(const Character& c);
[[nodiscard]] std::size_t width(std::string_view text);

// Unicode white space: spaces, tabs, line breaks and the other White_Space characters.
[[nodiscard]] bool is_white_space(const Character& c);

}  // namespace qlt::presentation::utf8
