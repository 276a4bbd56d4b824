#include "presentation/line_breaks.hpp"

#include <optional>
#include <utility>

#include "presentation/utf8.hpp"

namespace qlt::presentation::line_breaks {

namespace {

// Where the text of a word up to the next place it may break ends: at a mark it may break after
// (`end` past the characters of no width after it), or at the word's end.
struct Stop {
    std::size_t at;
    std::size_t end;
    bool is_mark;
};

// A "-" or "/" before a digit joins an id, a date or a number range, which a user copies
// whole: no place to break. `end` is where the characters of no width after the mark end.
bool may_wrap_after(std::string_view line, std::size_t at, std::size_t end) {
    const char c = line[at];
    if (c == ',') {
        return true;
    }
    const bool digit_follows = end < line.size() && line[end] >= '0' && line[end] <= '9';
    return (c == '-' || c == '/') && !digit_follows;
}

// The next stop of a word of `line` from byte `from`. A blank, ",", "-" and "/" are all at or
// below "/", so one comparison passes each letter, digit or byte beyond ASCII.
Stop next_stop(std::string_view line, std::size_t from) {
    for (; from < line.size(); ++from) {
        const char c = line[from];
        if (static_cast<unsigned char>(c) > '/') {
            continue;
        }
        if (c == ' ') {
            return {from, from, false};
        }
        if (c == '-' || c == '/' || c == ',') {
            const std::size_t end = utf8::skip_zero_width(line, from + 1);
            if (may_wrap_after(line, from, end)) {
                return {from, end, true};
            }
        }
    }
    return {line.size(), line.size(), false};
}

bool is_one_character(std::string_view text) {
    return !text.empty() && utf8::cluster_at(text, 0).bytes.size() == text.size();
}

}  // namespace

// A word may break after a mark and the characters of no width after it, but not after one that
// begins the word ("/api" stays whole), nor beside a lone character, as in "N/A" or "e-mail",
// which is read with its neighbour.
PieceEnd piece_end(std::string_view line, std::size_t start, std::size_t first_visible) {
    std::size_t stretch_start = start;  // where the text since the last mark begins
    Stop stop = next_stop(line, start);
    while (stop.is_mark) {
        const Stop following = next_stop(line, stop.end);
        const std::string_view before = line.substr(stretch_start, stop.at - stretch_start);
        const std::string_view after = line.substr(stop.end, following.at - stop.end);
        if (stop.at != first_visible && !is_one_character(before) && !is_one_character(after)) {
            return {stop.end, following.is_mark || following.at > stop.end};
        }
        stretch_start = stop.end;
        stop = following;
    }
    return {stop.at, false};
}

Head longest_head(std::string_view piece, std::size_t width) {
    std::size_t fitting = 0;
    std::size_t fitting_width = 0;
    std::optional<std::pair<std::size_t, std::size_t>> after_mark;  // (bytes, width)
    for (std::size_t at = 0; at < piece.size();) {
        const utf8::Glyph g = utf8::cluster_at(piece, at);
        if (fitting_width > 0 && fitting_width + g.width > width) {
            break;
        }
        at += g.bytes.size();
        fitting = at;
        fitting_width += g.width;
        if ((g.bytes[0] == '-' || g.bytes[0] == '/') && fitting_width > g.width) {
            after_mark = {fitting, fitting_width};
        }
    }
    if (fitting + 1 == piece.size() && piece.back() == ',') {
        return {piece.substr(0, fitting), fitting_width};
    }
    const auto [bytes, head_width] = after_mark.value_or(std::pair{fitting, fitting_width});
    return {piece.substr(0, bytes), head_width};
}

// Most gaps are one blank.
std::size_t gap_width(std::string_view gap) {
    if (gap.size() <= 1) {
        return gap.size();
    }
    std::size_t runs = 0;
    for (std::size_t i = 0; i < gap.size(); ++i) {
        runs += gap[i] == ' ' && (i == 0 || gap[i - 1] != ' ');
    }
    return runs;
}

void append_gap(std::string& line, std::string_view gap) {
    if (gap.size() <= 1) {
        line += gap;
        return;
    }
    for (std::size_t i = 0; i < gap.size(); ++i) {
        if (gap[i] != ' ' || i == 0 || gap[i - 1] != ' ') {
            line += gap[i];
        }
    }
}

}  // namespace qlt::presentation::line_breaks
