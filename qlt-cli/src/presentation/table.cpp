#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

#include "presentation/line_breaks.hpp"
#include "presentation/utf8.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/text.hpp"

namespace qlt::presentation {

namespace {

// Where a wrapped line ends: at a blank, dropped there, or inside a word, which the next line
// goes on with.
enum class Break { at_blank, inside_word };

// A cell's lines once wrapped, each with its width, measured as it is filled.
struct Line {
    std::string text;
    std::size_t width = 0;
    Break next = Break::at_blank;
};
using Lines = std::vector<Line>;
using Cell = Table::Cell;
using Row = std::span<const Cell>;

// The border preset, one character per part of the table, in this order.
struct Border {
    char left, right, top, bottom;
    char header_left, header_line, header_cross, header_right;
    char vertical, horizontal, cross, row_left, row_right;
    char top_cross, bottom_cross, top_left, top_right, bottom_left, bottom_right;
};

constexpr Border border_from(std::string_view p) {
    return {p[0],  p[1],  p[2],  p[3],  p[4],  p[5],  p[6],  p[7],  p[8], p[9],
            p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18]};
}

constexpr Border border = border_from("||--+==+|-+||++++++");

// Padding on each side of a cell's text, and the characters a table adds beyond its cells.
constexpr std::size_t padding = 1;
std::size_t chrome_width(std::size_t columns) { return columns * (2 * padding + 1) + 1; }

// Calls `visit` with each line of `text`, without copying.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
    while (true) {
        const auto newline = text.find('\n');
        visit(text.substr(0, newline));
        if (newline == std::string_view::npos) {
            return;
        }
        text.remove_prefix(newline + 1);
    }
}

// A line that is only "-" or "/" and characters of no width, which are never ASCII: one cell
// holding either mark.
bool is_lone_mark(std::string_view text, std::size_t width) {
    return width == 1 && text.find_first_of("-/") != std::string_view::npos;
}

// A line's last character, a grapheme cluster with the characters of no width after it (those
// that begin the line count with the cluster after them), and where the line ends without it
// and the blanks just before it.
struct LastCharacter {
    std::string_view text;
    std::size_t width;
    std::size_t rest_end;
};

LastCharacter last_character(std::string_view line) {
    std::size_t start = 0;
    std::size_t rest_end = 0;
    std::size_t seen_width = 0;
    std::size_t end_of_visible = 0;  // of the last character before `at` that is no blank
    for (std::size_t at = 0; at < line.size();) {
        const utf8::Glyph g = utf8::cluster_at(line, at);
        if (seen_width > 0) {
            start = at;
            rest_end = end_of_visible;
        }
        seen_width += g.width;
        at += g.bytes.size();
        if (g.bytes[0] != ' ') {
            end_of_visible = at;
        }
    }
    const std::string_view text = line.substr(start);
    return {text, utf8::width(text), rest_end};
}

// Whether a lone mark under `lines` can take the last character of the last one, `width` columns
// wide at most, and again wherever that leaves a lone mark on the line it came from: a break
// inside a word ends that line and the character fits beside the mark. Otherwise the marks
// would only move up.
bool marks_join_upwards(std::span<const Line> lines, std::size_t width) {
    for (std::size_t i = lines.size(); i > 0; --i) {
        const Line& before = lines[i - 1];
        if (before.next != Break::inside_word) {
            return false;
        }
        const LastCharacter moved = last_character(before.text);
        if (moved.width + 1 > width) {
            return false;
        }
        const std::string_view rest = std::string_view(before.text).substr(0, moved.rest_end);
        if (!is_lone_mark(rest, utf8::width(rest))) {
            return true;
        }
    }
    return false;
}

// Fills lines of at most `width` columns, piece by piece; a piece wider than that is broken
// where its longest head that fits ends. A mark that a break would leave alone on a line takes
// the character before it down, or else the one after it, where that fits beside it.
// Characters of no width that begin the text line go on with the piece after them, without the
// blank between: alone they would be a line showing nothing.
class LineFiller {
public:
    explicit LineFiller(std::size_t width) : width_(width) {}

    void add(line_breaks::Piece piece) {
        if (!current_.empty() && current_width_ == 0) {
            join_line_so_far(piece.text);
            return;
        }
        const std::size_t piece_width = utf8::width(piece.text);
        const std::size_t gap = line_breaks::gap_width(piece.gap);
        if (!current_.empty() && current_width_ + gap + piece_width <= width_) {
            line_breaks::append_gap(current_, piece.gap);
            current_ += piece.text;
            current_width_ += gap + piece_width;
            return;
        }
        if (piece.gap.empty() && takes_character_after(piece.text)) {
            // The mark and the piece break as one: the mark is never the whole line.
            join_line_so_far(piece.text);
            return;
        }
        finish_line(piece.gap.empty() ? Break::inside_word : Break::at_blank);
        std::string_view rest = piece.text;
        std::size_t rest_width = piece_width;
        while (rest_width > width_) {
            const line_breaks::Head head = line_breaks::longest_head(rest, width_);
            push_line({std::string(head.text), head.width, Break::inside_word});
            rest.remove_prefix(head.text.size());
            rest_width -= head.width;
        }
        current_ += rest;
        current_width_ = rest_width;
    }

    [[nodiscard]] Lines take() {
        finish_line(Break::at_blank);
        if (lines_.empty()) {
            lines_.emplace_back();
        }
        return std::move(lines_);
    }

private:
    // Adds the line so far and `text`, which follows it with no blank between, as one piece.
    void join_line_so_far(std::string_view text) {
        const std::string joined = std::exchange(current_, {}) + std::string(text);
        current_width_ = 0;
        add({joined, {}});
    }

    // Whether the line so far is a lone mark that the character before it cannot join, but the
    // first character of `text`, which follows it, can.
    [[nodiscard]] bool takes_character_after(std::string_view text) const {
        return is_lone_mark(current_, current_width_) && !marks_join_upwards(lines_, width_) &&
               current_width_ + utf8::cluster_at(text, 0, width_).width <= width_;
    }

    void finish_line(Break next) {
        if (!current_.empty()) {
            push_line({std::move(current_), current_width_, next});
        }
        current_.clear();
        current_width_ = 0;
    }

    void push_line(Line line) {
        const bool may_be_lone_mark = line.width == 1;
        lines_.push_back(std::move(line));
        if (may_be_lone_mark) {
            join_lone_marks();
        }
    }

    // The last line, where it is a lone mark that can take the character before it, does, and so
    // on up while that leaves the line before a lone mark.
    void join_lone_marks() {
        const Line& last = lines_.back();
        if (!is_lone_mark(last.text, last.width) || !marks_join_upwards({lines_.data(), lines_.size() - 1}, width_)) {
            return;
        }
        for (std::size_t i = lines_.size() - 1; is_lone_mark(lines_[i].text, lines_[i].width); --i) {
            Line& before = lines_[i - 1];
            Line& mark = lines_[i];
            const LastCharacter moved = last_character(before.text);
            mark.text.insert(0, moved.text);
            mark.width += moved.width;
            if (moved.text.size() == before.text.size()) {
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i - 1));
                return;
            }
            if (moved.rest_end < before.text.size() - moved.text.size()) {
                before.next = Break::at_blank;
            }
            before.text.resize(moved.rest_end);
            before.width = utf8::width(before.text);
        }
    }

    std::size_t width_;
    std::string current_;
    std::size_t current_width_ = 0;
    Lines lines_;
};

Lines wrap_cell(std::string_view cell, std::size_t width) {
    Lines wrapped;
    for_each_line(cell, [&](std::string_view line) {
        if (const std::size_t line_width = utf8::width(line); line_width <= width) {
            wrapped.push_back({std::string(line), line_width});
            return;
        }
        LineFiller filler(width);
        line_breaks::for_each_piece(line, [&](line_breaks::Piece piece) { filler.add(piece); });
        Lines filled = filler.take();
        if (wrapped.empty()) {
            wrapped = std::move(filled);
            return;
        }
        wrapped.insert(wrapped.end(), std::make_move_iterator(filled.begin()), std::make_move_iterator(filled.end()));
    });
    return wrapped;
}

// Tabs become spaces while the text is printable ASCII; whether all of it is. Such text is what
// sanitising keeps as it is, one column a byte. Most of it is passed eight bytes at a time.
bool tabs_to_spaces_if_plain_ascii(std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto printable = [](std::uint64_t bytes) { return utf8::all_printable_ascii(bytes); };
        for (const std::size_t stop = utf8::skip_passing_words(text, at, printable); at < stop; ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (byte == '\t') {
                text[at] = ' ';
            } else if (byte < 0x20 || byte >= 0x7F) {
                return false;
            }
        }
    }
    return true;
}

// Cells are tracker text: sanitised like every other output, and a tab, which has no width
// of its own, becomes one space. Most cells are plain ASCII, kept and measured in one pass.
Cell make_cell(std::string text) {
    Cell cell;
    if (tabs_to_spaces_if_plain_ascii(text)) {
        cell.width = text.size();
        cell.text = std::move(text);
        return cell;
    }
    cell.text = quillet_client::text::sanitize(text, quillet_client::text::Lines::multi);
    std::replace(cell.text.begin(), cell.text.end(), '\t', ' ');
    for_each_line(cell.text, [&](std::string_view line) {
        cell.multiline = line.size() != cell.text.size();
        cell.width = std::max(cell.width, utf8::width(line));
    });
    return cell;
}

// A word longer than this counts as this long when a column's narrowest width is chosen, so
// one long address does not starve the other columns.
constexpr std::size_t longest_floor = 16;

// What a column's text among some rows asks of the column's width.
struct ColumnText {
    std::size_t longest_piece = 0;
    bool longest_piece_has_digit = false;  // one of the longest does
    std::size_t widest_character = 0;
};

bool has_digit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ColumnText column_text(std::span<const Row> rows, std::size_t column) {
    ColumnText text;
    for (const Row& row : rows) {
        if (column >= row.size()) {
            continue;
        }
        text.widest_character = std::max(text.widest_character, utf8::widest_character(row[column].text));
        for_each_line(row[column].text, [&](std::string_view line) {
            line_breaks::for_each_piece(line, [&](line_breaks::Piece piece) {
                const std::size_t piece_width = utf8::width(piece.text);
                if (piece_width > text.longest_piece) {
                    text.longest_piece = piece_width;
                    text.longest_piece_has_digit = has_digit(piece.text);
                } else if (piece_width == text.longest_piece && !text.longest_piece_has_digit) {
                    text.longest_piece_has_digit = has_digit(piece.text);
                }
            });
        });
    }
    return text;
}

// The narrowest a column should get, and how it narrows further when the floors of all the
// columns do not fit together.
struct Floor {
    std::size_t width;
    // Its widest character: a wide one broken into a one-cell line would overflow it.
    std::size_t minimum;
    // Its longest piece is part of an id, a date or a number, which a user copies whole.
    bool holds_digits;
};

std::vector<std::size_t> widths_of(const std::vector<Floor>& floors) {
    std::vector<std::size_t> widths;
    widths.reserve(floors.size());
    for (const Floor& f : floors) {
        widths.push_back(f.width);
    }
    return widths;
}

std::size_t total_width(const std::vector<Floor>& floors) {
    std::size_t total = 0;
    for (const Floor& f : floors) {
        total += f.width;
    }
    return total;
}

// Each column's longest piece, the header's included when all those floors fit in `space`, so
// a header breaks only when it must; never more than `longest_floor` or the column's natural
// width, never less than its widest character.
std::vector<Floor> column_floors(const Row& header, const std::vector<Row>& rows,
                                 const std::vector<std::size_t>& natural, std::size_t space) {
    std::vector<Floor> data_floors;
    std::vector<Floor> floors;
    data_floors.reserve(natural.size());
    floors.reserve(natural.size());
    for (std::size_t i = 0; i < natural.size(); ++i) {
        const ColumnText data = column_text(rows, i);
        const ColumnText heading = column_text({&header, 1}, i);
        const std::size_t minimum = std::max({std::size_t{1}, data.widest_character, heading.widest_character});
        const auto floor = [&](std::size_t longest) {
            return std::max(minimum, std::min({longest, longest_floor, natural[i]}));
        };
        data_floors.push_back({floor(data.longest_piece), minimum, data.longest_piece_has_digit});
        floors.push_back({floor(std::max(data.longest_piece, heading.longest_piece)), minimum,
                          data.longest_piece_has_digit});
    }
    return total_width(floors) <= space ? floors : data_floors;
}

// A column of words that must give cells keeps at least this many, or its floor if narrower.
constexpr std::size_t kept_by_words = 6;

// Takes cells one at a time from the widest column still above its lowest width, ties to the
// one further right, until the widths fit in `space` or none can give more.
void give_widest_first(std::vector<std::size_t>& widths, const std::vector<std::size_t>& lowest, std::size_t& total,
                       std::size_t space) {
    while (total > space) {
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] > lowest[i] && (!next || widths[i] >= widths[*next])) {
                next = i;
            }
        }
        if (!next) {
            return;
        }
        --widths[*next];
        --total;
    }
}

// Floors that do not fit together: the columns of words give the deficit when they can while
// each keeps `kept_by_words` cells, so ids, dates and numbers stay whole; otherwise every
// column gives, the widest first, down to its minimum, so none is left far narrower than the
// others.
std::vector<std::size_t> shrink_floors(const std::vector<Floor>& floors, std::size_t space) {
    std::vector<std::size_t> widths = widths_of(floors);
    std::size_t total = total_width(floors);
    std::vector<std::size_t> lowest;
    lowest.reserve(floors.size());
    std::size_t words_can_give = 0;
    for (const Floor& f : floors) {
        lowest.push_back(f.holds_digits ? f.width : std::max(f.minimum, std::min(f.width, kept_by_words)));
        words_can_give += f.width - lowest.back();
    }
    if (total - space > words_can_give) {
        for (std::size_t i = 0; i < floors.size(); ++i) {
            lowest[i] = floors[i].minimum;
        }
    }
    give_widest_first(widths, lowest, total, space);
    return widths;
}

// `budget` cells shared among `columns` in proportion to their natural widths, none below
// its floor; the cells rounding leaves over go to the largest remainders.
void share_in_proportion(std::vector<std::size_t>& widths, std::vector<std::size_t> columns, std::size_t budget,
                         const std::vector<std::size_t>& natural, const std::vector<std::size_t>& floors) {
    for (bool fixed_one = true; fixed_one && !columns.empty();) {
        fixed_one = false;
        std::size_t natural_total = 0;
        for (const std::size_t i : columns) {
            natural_total += natural[i];
        }
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            if (budget * natural[*it] / natural_total < floors[*it]) {
                widths[*it] = floors[*it];
                budget -= floors[*it];
                columns.erase(it);
                fixed_one = true;
                break;
            }
        }
    }
    std::size_t natural_total = 0;
    for (const std::size_t i : columns) {
        natural_total += natural[i];
    }
    std::vector<std::pair<std::size_t, std::size_t>> remainders;  // (remainder, column)
    std::size_t given = 0;
    for (const std::size_t i : columns) {
        widths[i] = budget * natural[i] / natural_total;
        given += widths[i];
        remainders.emplace_back(budget * natural[i] % natural_total, i);
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; given < budget && k < remainders.size(); ++k) {
        ++widths[remainders[k].second];
        ++given;
    }
}

// Column widths for `space` cells of text when the natural widths do not fit: every column
// gets its floor; a column that needs no more than an even share of the rest keeps its natural
// width, so short columns never wrap; the others share what is left in proportion to their
// natural widths.
std::vector<std::size_t> share_width(const std::vector<std::size_t>& natural, const std::vector<Floor>& floors,
                                     std::size_t space) {
    const std::size_t floor_total = total_width(floors);
    if (floor_total > space) {
        return shrink_floors(floors, space);
    }
    const std::vector<std::size_t> floor_widths = widths_of(floors);
    std::vector<std::size_t> widths = floor_widths;
    std::size_t extra = space - floor_total;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < natural.size(); ++i) {
        if (natural[i] > floor_widths[i]) {
            open.push_back(i);
        }
    }
    for (bool settled_one = true; settled_one && !open.empty();) {
        settled_one = false;
        const std::size_t share = extra / open.size();
        for (auto it = open.begin(); it != open.end();) {
            const std::size_t need = natural[*it] - floor_widths[*it];
            if (need <= share) {
                widths[*it] = natural[*it];
                extra -= need;
                it = open.erase(it);
                settled_one = true;
            } else {
                ++it;
            }
        }
    }
    std::size_t budget = extra;
    for (const std::size_t i : open) {
        budget += floor_widths[i];
    }
    share_in_proportion(widths, std::move(open), budget, natural, floor_widths);
    return widths;
}

std::string rule(const std::vector<std::size_t>& widths, char left, char fill, char cross, char right) {
    std::string line(1, left);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            line += cross;
        }
        line.append(widths[i] + 2 * padding, fill);
    }
    line += right;
    return line;
}

// One cell laid out in its column: the text itself when it fits on one line, otherwise its
// lines wrapped to the column.
class CellLayout {
public:
    CellLayout(const Cell& cell, std::size_t width) : text_(cell.text), text_width_(cell.width) {
        if (needs_wrapping(cell, width)) {
            wrapped_ = wrap_cell(cell.text, width);
        }
    }

    [[nodiscard]] static bool needs_wrapping(const Cell& cell, std::size_t width) {
        return cell.multiline || cell.width > width;
    }

    [[nodiscard]] std::size_t height() const { return wrapped_.empty() ? 1 : wrapped_.size(); }

    // The line's text and its width; past the last line, nothing.
    [[nodiscard]] std::pair<std::string_view, std::size_t> line(std::size_t index) const {
        if (wrapped_.empty()) {
            return index == 0 ? std::pair{text_, text_width_} : std::pair{std::string_view(), std::size_t{0}};
        }
        if (index >= wrapped_.size()) {
            return {std::string_view(), 0};
        }
        return {wrapped_[index].text, wrapped_[index].width};
    }

private:
    std::string_view text_;
    std::size_t text_width_;
    Lines wrapped_;
};

const Cell no_cell;

// Appends one line of a row: `line(i)` gives column i's text and its width.
template <class Line>
void append_line(std::string& out, const std::vector<std::size_t>& widths, Line&& line) {
    out += border.left;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            out += border.vertical;
        }
        const auto [text, text_width] = line(i);
        out.append(padding, ' ');
        out += text;
        out.append(widths[i] - std::min(widths[i], text_width) + padding, ' ');
    }
    out += border.right;
    out += '\n';
}

// Appends the row's lines, each followed by a line break. A row whose cells all fit on one
// line, the usual one, is written straight from its cells.
void append_row(std::string& out, const Row& row, const std::vector<std::size_t>& widths) {
    const auto cell = [&](std::size_t i) -> const Cell& { return i < row.size() ? row[i] : no_cell; };
    bool fits = true;
    for (std::size_t i = 0; i < row.size() && fits; ++i) {
        fits = !CellLayout::needs_wrapping(row[i], widths[i]);
    }
    if (fits) {
        append_line(out, widths, [&](std::size_t i) {
            return std::pair<std::string_view, std::size_t>{cell(i).text, cell(i).width};
        });
        return;
    }
    std::vector<CellLayout> cells;
    cells.reserve(widths.size());
    std::size_t height = 1;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        cells.emplace_back(cell(i), widths[i]);
        height = std::max(height, cells.back().height());
    }
    for (std::size_t line_index = 0; line_index < height; ++line_index) {
        append_line(out, widths, [&](std::size_t i) { return cells[i].line(line_index); });
    }
}

}  // namespace

namespace {

void append_cells(std::vector<Cell>& cells, std::vector<std::string> texts) {
    for (std::string& text : texts) {
        cells.push_back(make_cell(std::move(text)));
    }
}

}  // namespace

Table::Table(std::vector<std::string> header) { append_cells(header_, std::move(header)); }

void Table::add_row(std::vector<std::string> cells) {
    append_cells(cells_, std::move(cells));
    row_ends_.push_back(cells_.size());
}

void Table::reserve(std::size_t rows) {
    cells_.reserve(cells_.size() + rows * header_.size());
    row_ends_.reserve(row_ends_.size() + rows);
}

std::string Table::render(std::optional<std::size_t> width) const {
    std::vector<Row> rows;
    rows.reserve(row_ends_.size());
    std::size_t row_start = 0;
    for (const std::size_t row_end : row_ends_) {
        rows.emplace_back(cells_.data() + row_start, row_end - row_start);
        row_start = row_end;
    }
    std::size_t columns = header_.size();
    for (const Row& row : rows) {
        columns = std::max(columns, row.size());
    }
    std::vector<std::size_t> widths(columns, 0);
    const auto widen = [&](const Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].width);
        }
    };
    widen(header_);
    for (const Row& row : rows) {
        widen(row);
    }
    const std::size_t chrome = chrome_width(columns);
    if (width && std::accumulate(widths.begin(), widths.end(), chrome) > *width) {
        const std::size_t space = *width > chrome ? *width - chrome : 0;
        widths = share_width(widths, column_floors(header_, rows, widths, space), space);
    }

    const std::string between_rows = rule(widths, border.row_left, border.horizontal, border.cross, border.row_right);
    std::string rendered;
    rendered.reserve((between_rows.size() + 1) * (2 * rows.size() + 4));
    rendered += rule(widths, border.top_left, border.top, border.top_cross, border.top_right);
    rendered += '\n';
    append_row(rendered, header_, widths);
    rendered += rule(widths, border.header_left, border.header_line, border.header_cross, border.header_right);
    rendered += '\n';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            rendered += between_rows;
            rendered += '\n';
        }
        append_row(rendered, rows[r], widths);
    }
    rendered += rule(widths, border.bottom_left, border.bottom, border.bottom_cross, border.bottom_right);
    return rendered;
}

}  // namespace qlt::presentation
