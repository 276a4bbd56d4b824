#include <algorithm>
#include <numeric>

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

Lines split_lines(std::string_view text) {
    Lines lines;
    while (true) {
        const auto newline = text.find('\n');
        lines.emplace_back(text.substr(0, newline));
        if (newline == std::string_view::npos) {
            return lines;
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
    for (const std::string& line : split_lines(cell)) {
        if (utf8::width(line) <= width) {
            wrapped.push_back(line);
            continue;
        }
        LineFiller filler(width);
        for (const std::string_view word : words_of(line)) {
            filler.add_word(word);
        }
        for (std::string& piece : filler.take()) {
            wrapped.push_back(std::move(piece));
        }
    }
    return wrapped;
}

std::size_t cell_width(std::string_view cell) {
    std::size_t widest = 0;
    for (const std::string& line : split_lines(cell)) {
        widest = std::max(widest, utf8::width(line));
    }
    return widest;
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

void append_row(Lines& out, const Row& row, const std::vector<std::size_t>& widths) {
    std::vector<Lines> cells;
    std::size_t height = 1;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        cells.push_back(wrap_cell(i < row.size() ? row[i] : std::string(), widths[i]));
        height = std::max(height, cells.back().size());
    }
    for (std::size_t line_index = 0; line_index < height; ++line_index) {
        std::string line(1, border.left);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (i > 0) {
                line += border.vertical;
            }
            const std::string text = line_index < cells[i].size() ? cells[i][line_index] : std::string();
            line.append(padding, ' ');
            line += text;
            line.append(widths[i] - std::min(widths[i], utf8::width(text)) + padding, ' ');
        }
        line += border.right;
        out.push_back(std::move(line));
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
    std::vector<std::size_t> widths(columns, 0);
    const auto widen = [&widths](const Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], cell_width(row[i]));
        }
    };
    widen(header_);
    std::for_each(rows_.begin(), rows_.end(), widen);
    if (width) {
        widths = fit_widths(widths, *width);
    }

    Lines lines;
    lines.push_back(rule(widths, border.top_left, border.top, border.top_cross, border.top_right));
    append_row(lines, header_, widths);
    lines.push_back(rule(widths, border.header_left, border.header_line, border.header_cross, border.header_right));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i > 0) {
            lines.push_back(rule(widths, border.row_left, border.horizontal, border.cross, border.row_right));
        }
        append_row(lines, rows_[i], widths);
    }
    lines.push_back(rule(widths, border.bottom_left, border.bottom, border.bottom_cross, border.bottom_right));

    std::string rendered;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rendered += i > 0 ? "\n" : "";
        rendered += lines[i];
    }
    return rendered;
}

}  // namespace qlt::presentation
