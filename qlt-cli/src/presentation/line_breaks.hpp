#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "presentation/utf8.hpp"

// Where a line of text may break when it is wrapped to a width.
namespace qlt::presentation::line_breaks {

// A piece of a line between two places where it may break: at a blank, which is dropped there,
// and after a run of "-" and "/" or a ",", which stay at the end of the line. `gap` is what
// stands between it and the piece before: blanks, with the characters of no width on them, or
// nothing.
struct Piece {
    std::string_view text;
    std::string_view gap;
};

// Where a piece of a word ends, and whether the word goes on after it.
struct PieceEnd {
    std::size_t at;
    bool word_goes_on;
};

// The end of the piece of a word of `line` from byte `start`, whose first visible character is
// at `first_visible`.
[[nodiscard]] PieceEnd piece_end(std::string_view line, std::size_t start, std::size_t first_visible);

// Where the blanks from byte `at` of `line`, with the characters of no width on them, end.
[[nodiscard]] inline std::size_t blanks_end(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == ' ') {
        at = utf8::skip_zero_width(line, at + 1);
    }
    return at;
}

// Calls `visit` with each piece of `line`, in order, without copying. A blank takes the
// characters of no width after it, so a break that drops the blank drops them too; a gap at
// the end of the line is dropped. A template, so that `visit` is inlined: it is called for each
// word of each cell of a table too wide for its terminal.
template <class Visit>
void for_each_piece(std::string_view line, Visit&& visit) {
    for (std::size_t at = 0;;) {
        const std::size_t gap_start = at;
        at = blanks_end(line, at);
        if (at == line.size()) {
            return;
        }
        const std::size_t first_visible = utf8::skip_zero_width(line, at);
        std::string_view gap = line.substr(gap_start, at - gap_start);
        for (bool word_goes_on = true; word_goes_on;) {
            const PieceEnd end = piece_end(line, at, first_visible);
            visit(Piece{line.substr(at, end.at - at), std::exchange(gap, {})});
            at = end.at;
            word_goes_on = end.word_goes_on;
        }
    }
}

// The start of a piece that a line ends with, and its columns.
struct Head {
    std::string_view text;
    std::size_t width;
};

// The first line of a piece wider than `width` columns: up to the end of its last run of "-"
// and "/" that fits, which keeps the parts of a date or an id whole ("2026-12-" / "14"), but
// never after a run that begins it ("-619", not "-"); the item of a list whole before its comma
// when only the comma does not fit ("DEMO-2" / ","); where none of these fits, as many grapheme
// clusters as fit, but no part of a run that fits a line of its own, and of a cluster wider
// than the line as many characters with their marks as fit after the rest, and of such a
// character wider than the line as many of its glyphs; never nothing.
[[nodiscard]] Head longest_head(std::string_view piece, std::size_t width);

// A gap between two pieces on one line: one blank for each run of blanks, with the characters
// of no width on them.
[[nodiscard]] std::size_t gap_width(std::string_view gap);
void append_gap(std::string& line, std::string_view gap);

}  // namespace qlt::presentation::line_breaks
