#include "presentation/line_breaks.hpp"

#include <optional>

#include "presentation/utf8.hpp"

namespace qlt::presentation::line_breaks {

namespace {

// "-" and "/", which a line may end with inside a word.
bool is_mark(char c) { return c == '-' || c == '/'; }

// Where the text of a word up to the next place it may break ends: at a run of marks or a ","
// it may break after (`end` past the run's last cluster), or at the word's end.
struct Stop {
    std::size_t at;
    std::size_t end;
    bool is_mark;
};

// The run of "-" and "/" from byte `at` of `text`, to after its last mark's cluster, which holds
// the characters of no width on it. One wider than `most` columns is read only until it is
// known to be.
utf8::Glyph run_at(std::string_view text, std::size_t at, std::size_t most = utf8::unbounded) {
    std::size_t end = at;
    std::size_t width = 0;
    while (end < text.size() && is_mark(text[end]) && width <= most) {
        const utf8::Glyph cluster = utf8::cluster_at(text, end, most - width);
        end += cluster.bytes.size();
        width += cluster.width;
    }
    return {text.substr(at, end - at), width};
}

bool digit_at(std::string_view line, std::size_t at) {
    return at < line.size() && line[at] >= '0' && line[at] <= '9';
}

// The next stop of a word of `line` from byte `from`. A run before a digit joins an id, a date
// or a number range, which a user copies whole: no place to break. A blank, ",", "-" and "/"
// are all at or below "/", so one comparison passes each letter, digit or byte beyond ASCII.
Stop next_stop(std::string_view line, std::size_t from) {
    while (from < line.size()) {
        const char c = line[from];
        if (static_cast<unsigned char>(c) > '/' || (c != ' ' && c != ',' && !is_mark(c))) {
            ++from;
        } else if (c == ' ') {
            return {from, from, false};
        } else if (c == ',') {
            return {from, from + utf8::cluster_at(line, from).bytes.size(), true};
        } else if (const std::size_t end = from + run_at(line, from).bytes.size(); !digit_at(line, end)) {
            return {from, end, true};
        } else {
            from = end;
        }
    }
    return {line.size(), line.size(), false};
}

bool is_one_character(std::string_view text) {
    return !text.empty() && utf8::cluster_at(text, 0).bytes.size() == text.size();
}

}  // namespace

// A word may break after a run of marks, with the characters of no width on them, but not after
// one that begins the word ("/api", "--force" stay whole), nor beside a lone character, as in
// "N/A" or "e-mail", which is read with its neighbour.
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

namespace {

// The bytes and the columns of the start of a text.
struct Fit {
    std::size_t bytes = 0;
    std::size_t width = 0;
};

// What a line holds of a cluster wider than it: characters with their marks, or the glyphs of one
// of them that is wider than the line.
enum class Parts { characters, glyphs };

// The part of `text` at byte `at`: a character with its marks, or a glyph with the characters of
// no width after it, which a break never comes before.
utf8::Glyph part_at(std::string_view text, std::size_t at, Parts parts) {
    if (parts == Parts::characters) {
        return utf8::character_with_marks_at(text, at);
    }
    const utf8::Glyph glyph = utf8::glyph_at(text, at);
    const std::size_t end = utf8::skip_zero_width(text, at + glyph.bytes.size());
    return {text.substr(at, end - at), glyph.width};
}

// `fit` with as many parts of `text`, which follows it, as fit in `width` columns, and at least
// one where `fit` is nothing. A terminal draws no character wider than two cells, so one with its
// marks wider than the line breaks between them, as many as fit on each line.
Fit with_parts_that_fit(Fit fit, std::string_view text, std::size_t width, Parts parts) {
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Glyph part = part_at(text, at, parts);
        if (parts == Parts::characters && part.width > width) {
            return with_parts_that_fit(fit, part.bytes, width, Parts::glyphs);
        }
        if (fit.bytes > 0 && fit.width + part.width > width) {
            break;
        }
        at += part.bytes.size();
        fit = {fit.bytes + part.bytes.size(), fit.width + part.width};
    }
    return fit;
}

}  // namespace

Head longest_head(std::string_view piece, std::size_t width) {
    Fit fit;
    std::optional<Fit> after_run;  // where the last run of marks that fits ends
    bool in_run = false;           // `fit` ends in a run of marks, which begins at `run_start`
    Fit run_start;
    for (std::size_t at = 0; at < piece.size();) {
        // Read no further than a line's width past the room left: enough to tell whether a
        // character that starts on this line is wider than a line.
        const utf8::Glyph cluster = utf8::cluster_at(piece, at, 2 * width - fit.width);
        const bool mark = is_mark(cluster.bytes[0]);
        if (in_run && !mark && run_start.width > 0) {
            after_run = fit;
        }
        if (fit.width + cluster.width > width) {
            if (in_run && mark) {
                const std::size_t run_so_far = fit.width - run_start.width;
                if (run_start.width > 0 && run_so_far + run_at(piece, at, width - run_so_far).width <= width) {
                    fit = run_start;
                }
            } else if (cluster.width > width) {
                fit = with_parts_that_fit(fit, cluster.bytes, width, Parts::characters);
            }
            break;
        }
        if (mark && !in_run) {
            run_start = fit;
        }
        in_run = mark;
        at += cluster.bytes.size();
        fit = {at, fit.width + cluster.width};
    }
    if (fit.bytes + 1 == piece.size() && piece.back() == ',') {
        return {piece.substr(0, fit.bytes), fit.width};
    }
    const Fit head = after_run.value_or(fit);
    return {piece.substr(0, head.bytes), head.width};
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
