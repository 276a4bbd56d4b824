#pragma once

#include <cstddef>
#include <string>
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

// Nothing but Unicode white space (or nothing at all).
[[nodiscard]] bool is_blank(std::string_view text);

// Characters that move the cursor, change the terminal's state or reorder what is shown:
// C0 controls other than tab, DEL, C1 controls and the bidirectional embeddings and isolates.
[[nodiscard]] bool is_unsafe_for_terminal(int code_point);

// How `sanitize` writes a character it escapes: "\u{1b}".
[[nodiscard]] std::string escape(int code_point);

// Whether a text may keep its line feeds (a description) or must stay on one line (a name).
enum class Lines { single, multi };

// Tracker text made safe for a terminal: control characters (C0 other than tab, DEL, C1) and
// bidirectional controls are written as "\u{1b}"-style escapes, invalid bytes as U+FFFD.
// With `Lines::multi` a line feed (or a carriage return before one) stays a line feed;
// with `Lines::single` it is escaped too, so the text cannot forge extra lines.
[[nodiscard]] std::string sanitize(std::string_view text, Lines lines = Lines::single);

// Equal byte for byte once A to Z are folded to a to z; no other byte is folded.
[[nodiscard]] bool equal_ascii_case_insensitive(std::string_view a, std::string_view b);

// The text with A to Z folded to a to z; every other byte stays as it is.
[[nodiscard]] std::string lower_ascii(std::string_view text);

// The text lower-cased code point by code point by Unicode's case mapping; invalid bytes stay.
[[nodiscard]] std::string lower_case(std::string_view text);

}  // namespace quillet_client::text
