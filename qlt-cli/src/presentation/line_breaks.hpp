#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Where a line of text may break when it is wrapped to a width.
namespace qlt::presentation::line_breaks {

// A piece of a line between two places where it may break: at a blank, which is dropped there,
// and after "-", "/" or ",", which stay at the end of the line. `gap` is what stands between it
// and the piece before: blanks, with the characters of no width on them, or nothing.
struct Piece {
    std::string_view text;
    std::string_view gap;
};

// The pieces of one line, in order, without copying. A blank takes the characters of no width
// after it, so a break that drops the blank drops them too; a gap at the end of the line is
// dropped.
class Pieces {
public:
    explicit Pieces(std::string_view line) : line_(line) {}

    // The next piece; nothing past the last one.
    [[nodiscard]] std::optional<Piece> next();

private:
    // Moves past the blanks before the next word; whether there is one.
    bool start_word();

    std::string_view line_;
    std::size_t at_ = 0;  // where the text not yet given as pieces begins
    bool in_word_ = false;
    std::string_view gap_;           // before the word's first piece, until it is given
    std::size_t first_visible_ = 0;  // of the word being cut
};

// The start of a piece that a line ends with, and its columns.
struct Head {
    std::string_view text;
    std::size_t width;
};

// The first line of a piece wider than `width` columns: up to its last "-" or "/" that fits,
// which keeps the parts of a date or an id whole ("2026-12-" / "14"), but never after a mark
// that begins it ("-619", not "-"); the item of a list whole before its comma when only the
// comma does not fit ("DEMO-2" / ","); where none of these fits, as many characters as fit, and
// never none. A character is never parted from the characters of no width after it.
[[nodiscard]] Head longest_head(std::string_view piece, std::size_t width);

// A gap between two pieces on one line: one blank for each run of blanks, with the characters
// of no width on them.
[[nodiscard]] std::size_t gap_width(std::string_view gap);
void append_gap(std::string& line, std::string_view gap);

}  // namespace qlt::presentation::line_breaks
