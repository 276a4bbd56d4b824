#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlt {
class Io;
}

// The one look of the program's output: full-border ASCII tables, pretty JSON, status and
// dry-run lines, and text squeezed for one-line views.
namespace qlt::presentation {

// A table whose first row is the header. Cells are plain text, sanitised as multi-line tracker
// text (a tab shows as a space); a line break inside a cell starts a new line within the cell.
// Widths count display columns (wide characters and emoji forms, as in "✔️", are 2).
class Table {
public:
    explicit Table(std::vector<std::string> header);

    void add_row(std::vector<std::string> cells);
    // Room for `rows` more rows, when their number is known up front.
    void reserve(std::size_t rows);

    // Without a width every column is as wide as its widest cell; with one, columns narrow
    // and cell text wraps so the table fits: at spaces and after "-", "/" and "," (not beside a
    // lone character, as in "N/A", nor after a "-" or "/" that begins a word), but inside an
    // id, a date or a number range only when nothing else fits, and then after its last "-" or
    // "/" that fits. A character of no width stays with the one before it, and a "-" or "/" is
    // not left alone on a line where a character beside it fits there too. A column never
    // narrows below its widest character, two cells at most (a letter with more marks breaks
    // between them), so a table narrower than that is wider than `width`. No trailing newline.
    [[nodiscard]] std::string render(std::optional<std::size_t> width = std::nullopt) const;

    // A cell's printable text with its widest line, measured once when the row is added.
    struct Cell {
        std::string text;
        std::size_t width = 0;
        bool multiline = false;
    };

private:
    std::vector<Cell> header_;
    // Every row's cells one after another, in one allocation rather than one a row.
    std::vector<Cell> cells_;
    std::vector<std::size_t> row_ends_;
};

// Two-space indentation, keys in insertion order, text outside ASCII written as UTF-8 but for
// DEL, C1 and the bidirectional controls, which are escaped. Bytes that are not UTF-8 come
// out as U+FFFD.
[[nodiscard]] std::string pretty_json(const nlohmann::ordered_json& value);

// Writes JSON as pretty_json does, a piece at a time, for output that is never held as one
// value: open an object or array, give its members (a key, then its value) or its elements,
// close it.
class JsonWriter {
public:
    void open_object();
    void open_array();
    // The innermost object or array still open.
    void close();
    void key(std::string_view name);
    void value(const nlohmann::ordered_json& value);
    void string(std::string_view text);

    [[nodiscard]] std::string_view text() const { return {text_.data(), size_}; }
    [[nodiscard]] std::string take();

private:
    struct Open {
        char closer;
        bool empty;
    };
    void start_item();
    void open(char bracket, char closer);

    std::string text_;  // its first size_ bytes are written, the rest is room
    std::size_t size_ = 0;
    std::vector<Open> open_;
    bool keyed_ = false;  // a key was written: its value follows on its line
};

// White space runs collapsed to single spaces and trimmed; cut to at most `max` bytes at a
// character boundary, ending in "..." when `max` leaves room for it.
[[nodiscard]] std::string compact_text(std::string_view text, std::size_t max);

// The table fitted to the terminal's width when standard output is one, and a newline.
void print_table(Io& io, const Table& table);
void print_json(Io& io, const nlohmann::ordered_json& value);
void print_json(Io& io, const JsonWriter& json);
// A status line ("Deleted issue X-1."); nothing under --quiet.
void print_status(Io& io, std::string_view line);
// "DRY-RUN: " and what would be done; nothing under --quiet.
void print_dry_run(Io& io, std::string_view what);

}  // namespace qlt::presentation
