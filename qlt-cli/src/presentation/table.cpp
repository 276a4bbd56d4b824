#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>

#include "presentation/utf8.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/text.hpp"

namespace qlt::presentation {

namespace {

using Lines = std::vector<std::string>;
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

// A piece of a line between two places where it may wrap: at a space, which is dropped, and
// after "-", "/" or ",", which stay at the end of the line.
struct Piece {
    std::string_view text;
    bool after_space;
};

// A "-" or "/" before a digit joins an id, a date or a number range, which a user copies
// whole: no place to wrap.
bool wraps_after(std::string_view line, std::size_t at) {
    const char c = line[at];
    if (c == ',') {
        return true;
    }
    const bool digit_follows = at + 1 < line.size() && line[at + 1] >= '0' && line[at + 1] <= '9';
    return (c == '-' || c == '/') && !digit_follows;
}

template <class Visit>
void for_each_piece(std::string_view line, Visit&& visit) {
    bool after_space = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == ' ') {
            if (at > start) {
                visit(Piece{line.substr(start, at - start), after_space});
            }
            after_space = true;
            start = at + 1;
        } else if (wraps_after(line, at)) {
            visit(Piece{line.substr(start, at + 1 - start), after_space});
            after_space = false;
            start = at + 1;
        }
    }
    if (start < line.size()) {
        visit(Piece{line.substr(start), after_space});
    }
}

// Fills lines of at most `width` columns, piece by piece; a piece wider than that is broken
// between characters.
class LineFiller {
public:
    explicit LineFiller(std::size_t width) : width_(width) {}

    void add(Piece piece) {
        const std::size_t piece_width = utf8::width(piece.text);
        const std::size_t gap = piece.after_space ? 1 : 0;
        if (current_width_ > 0 && current_width_ + gap + piece_width <= width_) {
            current_.append(gap, ' ');
            current_ += piece.text;
            current_width_ += gap + piece_width;
            return;
        }
        finish_line();
        if (piece_width <= width_) {
            current_ = piece.text;
            current_width_ = piece_width;
            return;
        }
        for (std::size_t at = 0; at < piece.text.size();) {
            const utf8::Character c = utf8::character_at(piece.text, at);
            at += c.bytes.size();
            if (current_width_ > 0 && current_width_ + utf8::width(c) > width_) {
                finish_line();
            }
            current_ += c.bytes;
            current_width_ += utf8::width(c);
        }
    }

    [[nodiscard]] Lines take() {
        finish_line();
        if (lines_.empty()) {
            lines_.emplace_back();
        }
        return std::move(lines_);
    }

private:
    void finish_line() {
        if (current_width_ > 0 || !current_.empty()) {
            lines_.push_back(std::move(current_));
        }
        current_.clear();
        current_width_ = 0;
    }

    std::size_t width_;
    std::string current_;
    std::size_t current_width_ = 0;
    Lines lines_;
};

Lines wrap_cell(std::string_view cell, std::size_t width) {
    Lines wrapped;
    for_each_line(cell, [&](std::string_view line) {
        if (utf8::width(line) <= width) {
            wrapped.emplace_back(line);
            return;
        }
        LineFiller filler(width);
        for_each_piece(line, [&](Piece piece) { filler.add(piece); });
        for (std::string& piece : filler.take()) {
            wrapped.push_back(std::move(piece));
        }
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

// The width of the longest piece of the column's text among `rows`.
std::size_t longest_piece(std::span<const Row> rows, std::size_t column) {
    std::size_t longest = 0;
    for (const Row& row : rows) {
        if (column >= row.size()) {
            continue;
        }
        for_each_line(row[column].text, [&](std::string_view line) {
            for_each_piece(line, [&](Piece piece) { longest = std::max(longest, utf8::width(piece.text)); });
        });
    }
    return longest;
}

// The narrowest each column should get: its longest piece, the header's included when all
// those floors fit in `space`, so a header breaks only when it must; never more than
// `longest_floor` or the column's natural width.
std::vector<std::size_t> column_floors(const Row& header, const std::vector<Row>& rows,
                                       const std::vector<std::size_t>& natural, std::size_t space) {
    std::vector<std::size_t> data_floors(natural.size());
    std::vector<std::size_t> floors(natural.size());
    for (std::size_t i = 0; i < natural.size(); ++i) {
        const auto floor = [&](std::size_t longest) {
            return std::min({std::max<std::size_t>(longest, 1), longest_floor, natural[i]});
        };
        const std::size_t longest_data = longest_piece(rows, i);
        data_floors[i] = floor(longest_data);
        floors[i] = floor(std::max(longest_data, longest_piece({&header, 1}, i)));
    }
    return std::accumulate(floors.begin(), floors.end(), std::size_t{0}) <= space ? floors : data_floors;
}

// Floors that do not fit together: the widest shrink first, evenly, down to one cell.
std::vector<std::size_t> shrink_floors(const std::vector<std::size_t>& floors, std::size_t space) {
    const auto total_at = [&](std::size_t level) {
        std::size_t total = 0;
        for (const std::size_t f : floors) {
            total += std::min(f, level);
        }
        return total;
    };
    std::size_t level = 1;
    while (total_at(level + 1) <= space) {
        ++level;
    }
    std::vector<std::size_t> widths(floors.size());
    std::size_t left = space - std::min(space, total_at(level));
    for (std::size_t i = 0; i < floors.size(); ++i) {
        widths[i] = std::min(floors[i], level);
        if (left > 0 && floors[i] > level) {
            ++widths[i];
            --left;
        }
    }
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
std::vector<std::size_t> share_width(const std::vector<std::size_t>& natural, const std::vector<std::size_t>& floors,
                                     std::size_t space) {
    std::size_t floor_total = 0;
    for (const std::size_t f : floors) {
        floor_total += f;
    }
    if (floor_total > space) {
        return shrink_floors(floors, space);
    }
    std::vector<std::size_t> widths = floors;
    std::size_t extra = space - floor_total;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < natural.size(); ++i) {
        if (natural[i] > floors[i]) {
            open.push_back(i);
        }
    }
    for (bool settled_one = true; settled_one && !open.empty();) {
        settled_one = false;
        const std::size_t share = extra / open.size();
        for (auto it = open.begin(); it != open.end();) {
            const std::size_t need = natural[*it] - floors[*it];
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
        budget += floors[i];
    }
    share_in_proportion(widths, std::move(open), budget, natural, floors);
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
        return {wrapped_[index], utf8::width(wrapped_[index])};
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
