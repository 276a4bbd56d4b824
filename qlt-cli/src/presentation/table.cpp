#include <algorithm>
#include <numeric>
#include <utility>

#include "presentation/utf8.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/text.hpp"

namespace qlt::presentation {

namespace {

using Lines = std::vector<std::string>;
using Row = std::vector<std::string>;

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

// Cells are tracker text: sanitised like every other output, and a tab, which has no width
// of its own, becomes one space.
std::string printable(std::string_view text) {
    std::string out = quillet_client::text::sanitize(text, quillet_client::text::Lines::multi);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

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

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const auto space = line.find(' ');
        if (space != 0) {
            words.push_back(line.substr(0, space));
        }
        if (space == std::string_view::npos) {
            break;
        }
        line.remove_prefix(space + 1);
    }
    return words;
}

// Fills lines of at most `width` columns, word by word; a word wider than that is broken
// between characters.
class LineFiller {
public:
    explicit LineFiller(std::size_t width) : width_(width) {}

    void add_word(std::string_view word) {
        const std::size_t word_width = utf8::width(word);
        if (current_width_ > 0 && current_width_ + 1 + word_width <= width_) {
            current_ += ' ';
            current_ += word;
            current_width_ += 1 + word_width;
            return;
        }
        finish_line();
        if (word_width <= width_) {
            current_ = word;
            current_width_ = word_width;
            return;
        }
        for (std::size_t at = 0; at < word.size();) {
            const utf8::Character c = utf8::character_at(word, at);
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
        for (const std::string_view word : words_of(line)) {
            filler.add_word(word);
        }
        for (std::string& piece : filler.take()) {
            wrapped.push_back(std::move(piece));
        }
    });
    return wrapped;
}

// A cell's widest line, and whether it has more than one.
struct Measure {
    std::size_t width = 0;
    bool multiline = false;
};

Measure measure(std::string_view cell) {
    Measure measured;
    for_each_line(cell, [&](std::string_view line) {
        measured.multiline = line.size() != cell.size();
        measured.width = std::max(measured.width, utf8::width(line));
    });
    return measured;
}

// Columns that fit in an even share keep their width; the others split what is left.
std::vector<std::size_t> fit_widths(const std::vector<std::size_t>& natural, std::size_t limit) {
    const std::size_t columns = natural.size();
    const std::size_t chrome = chrome_width(columns);
    if (columns == 0 || std::accumulate(natural.begin(), natural.end(), chrome) <= limit) {
        return natural;
    }
    std::size_t space = limit > chrome ? limit - chrome : 0;
    std::size_t open = columns;
    std::vector<std::optional<std::size_t>> settled(columns);
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const std::size_t share = space / open;
        for (std::size_t i = 0; i < columns; ++i) {
            if (!settled[i] && natural[i] <= share) {
                settled[i] = natural[i];
                space -= natural[i];
                --open;
                changed = true;
            }
        }
    }
    std::vector<std::size_t> widths(columns);
    std::size_t narrowed = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        if (settled[i]) {
            widths[i] = *settled[i];
            continue;
        }
        const std::size_t extra = narrowed < space % open ? 1 : 0;
        widths[i] = std::max<std::size_t>(1, space / open + extra);
        ++narrowed;
    }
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
    CellLayout(std::string_view cell, Measure measured, std::size_t width)
        : text_(cell), text_width_(measured.width) {
        if (measured.multiline || measured.width > width) {
            wrapped_ = wrap_cell(cell, width);
        }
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

// Appends the row's lines, each followed by a line break.
void append_row(std::string& out, const Row& row, const Measure* measured, const std::vector<std::size_t>& widths) {
    std::vector<CellLayout> cells;
    cells.reserve(widths.size());
    std::size_t height = 1;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        cells.emplace_back(i < row.size() ? std::string_view(row[i]) : std::string_view(), measured[i], widths[i]);
        height = std::max(height, cells.back().height());
    }
    for (std::size_t line_index = 0; line_index < height; ++line_index) {
        out += border.left;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (i > 0) {
                out += border.vertical;
            }
            const auto [text, text_width] = cells[i].line(line_index);
            out.append(padding, ' ');
            out += text;
            out.append(widths[i] - std::min(widths[i], text_width) + padding, ' ');
        }
        out += border.right;
        out += '\n';
    }
}

}  // namespace

Table::Table(std::vector<std::string> header) : header_(std::move(header)) {
    for (std::string& cell : header_) {
        cell = printable(cell);
    }
}

void Table::add_row(std::vector<std::string> cells) {
    for (std::string& cell : cells) {
        cell = printable(cell);
    }
    rows_.push_back(std::move(cells));
}

std::string Table::render(std::optional<std::size_t> width) const {
    std::size_t columns = header_.size();
    for (const Row& row : rows_) {
        columns = std::max(columns, row.size());
    }
    // Every cell is measured once; row r's cells start at (r + 1) * columns, the header's at 0.
    std::vector<Measure> measured((rows_.size() + 1) * columns);
    std::vector<std::size_t> widths(columns, 0);
    const auto widen = [&](const Row& row, Measure* cells) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            cells[i] = measure(row[i]);
            widths[i] = std::max(widths[i], cells[i].width);
        }
    };
    widen(header_, measured.data());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        widen(rows_[r], measured.data() + (r + 1) * columns);
    }
    if (width) {
        widths = fit_widths(widths, *width);
    }

    const std::string between_rows = rule(widths, border.row_left, border.horizontal, border.cross, border.row_right);
    std::string rendered;
    rendered.reserve((between_rows.size() + 1) * (2 * rows_.size() + 4));
    rendered += rule(widths, border.top_left, border.top, border.top_cross, border.top_right);
    rendered += '\n';
    append_row(rendered, header_, measured.data(), widths);
    rendered += rule(widths, border.header_left, border.header_line, border.header_cross, border.header_right);
    rendered += '\n';
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (r > 0) {
            rendered += between_rows;
            rendered += '\n';
        }
        append_row(rendered, rows_[r], measured.data() + (r + 1) * columns, widths);
    }
    rendered += rule(widths, border.bottom_left, border.bottom, border.bottom_cross, border.bottom_right);
    return rendered;
}

}  // namespace qlt::presentation
