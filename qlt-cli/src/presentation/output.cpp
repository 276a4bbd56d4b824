#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

#include "presentation/utf8.hpp"
#include "qlt/io.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/text.hpp"

namespace qlt::presentation {

namespace {

using Json = nlohmann::ordered_json;

// The library's own writing of one value, on one line; bytes that are not UTF-8 become U+FFFD.
std::string library_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The bytes a JSON string cannot copy as they are: controls, quote, backslash, DEL, and the
// bytes of characters beyond ASCII, which are copied only once the text is known to be UTF-8.
constexpr std::array<bool, 256> attention = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x7F;
    }
    return table;
}();

// Whether any of eight bytes is one `attention` marks; most text is checked this way, a word
// at a time.
bool any_needs_attention(std::uint64_t bytes) {
    return !utf8::all_printable_ascii(bytes) || utf8::any_byte_is(bytes, '"') || utf8::any_byte_is(bytes, '\\');
}

// The writer's text, kept longer than what is written (`size` bytes of `bytes`), so that each
// piece is copied into room already made. Written back to the writer when it goes.
class Text {
public:
    Text(std::string& bytes, std::size_t& size)
        : bytes_(bytes), written_(size), data_(bytes.data()), size_(size), capacity_(bytes.size()) {}
    ~Text() { written_ = size_; }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    void append(const char* data, std::size_t count) {
        if (capacity_ - size_ < count) [[unlikely]] {
            grow(count);
        }
        std::memcpy(data_ + size_, data, count);
        size_ += count;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(std::size_t count, char c) {
        if (capacity_ - size_ < count) [[unlikely]] {
            grow(count);
        }
        std::memset(data_ + size_, c, count);
        size_ += count;
    }
    void push_back(char c) {
        if (capacity_ == size_) [[unlikely]] {
            grow(1);
        }
        data_[size_++] = c;
    }
    [[nodiscard]] std::size_t size() const { return size_; }
    // Forgets what was written from `size` on.
    void cut(std::size_t size) { size_ = size; }

private:
    [[gnu::noinline]] void grow(std::size_t count) {
        bytes_.resize(std::max(2 * capacity_, size_ + count + 4096));
        data_ = bytes_.data();
        capacity_ = bytes_.size();
    }

    std::string& bytes_;
    std::size_t& written_;
    char* data_;
    std::size_t size_;
    std::size_t capacity_;
};

// DEL, C1 and the bidirectional controls: valid in JSON as they are, yet a terminal acts on
// them, so they are written as \uXXXX. Each begins with one of these bytes in UTF-8.
bool may_start_terminal_control(unsigned char c) { return c == 0x7F || c == 0xC2 || c == 0xE2; }

void append_code_point_escape(Text& out, int code_point) {
    constexpr std::string_view hex = "0123456789abcdef";
    const char escape[] = {'\\', 'u', hex[(code_point >> 12) & 0xF], hex[(code_point >> 8) & 0xF],
                           hex[(code_point >> 4) & 0xF], hex[code_point & 0xF]};
    out.append(escape, sizeof escape);
}

// When one of those starts at byte `at` of valid UTF-8 text: copies the run of text before
// it, then its escape, and moves `at` to its last byte and `run` past it.
void escape_terminal_control(Text& out, std::string_view text, std::size_t& at, std::size_t& run) {
    if (!may_start_terminal_control(static_cast<unsigned char>(text[at]))) {
        return;
    }
    const quillet_client::text::Character c = quillet_client::text::character_at(text, at);
    if (!quillet_client::text::is_unsafe_for_terminal(c.code_point)) {
        return;
    }
    out.append(text.data() + run, at - run);
    append_code_point_escape(out, c.code_point);
    at += c.bytes.size() - 1;
    run = at + 1;
}

// Written JSON text (valid UTF-8) with those characters escaped.
void append_with_terminal_controls_escaped(Text& out, std::string_view json) {
    std::size_t run = 0;
    for (std::size_t at = 0; at < json.size(); ++at) {
        escape_terminal_control(out, json, at, run);
    }
    out.append(json.data() + run, json.size() - run);
}

// A JSON string as the library writes it (UTF-8 kept, controls escaped), but with DEL, C1 and
// the bidirectional controls escaped too, and without the library's byte-by-byte decoding:
// runs that need no escape are copied whole.
void append_string(Text& out, std::string_view text) {
    const std::size_t start = out.size();
    bool checked_utf8 = false;
    out.push_back('"');
    std::size_t run = 0;
    std::size_t at = 0;
    const auto plain = [](std::uint64_t bytes) { return !any_needs_attention(bytes); };
    while (at < text.size()) {
        // Eight bytes at a time while none needs a look; the bytes of a word that does, one by one.
        for (const std::size_t stop = utf8::skip_passing_words(text, at, plain); at < stop; ++at) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (!attention[c]) {
                continue;
            }
            if (c >= 0x80 && !checked_utf8) {
                if (!quillet_client::text::is_valid_utf8(text)) {
                    out.cut(start);
                    append_with_terminal_controls_escaped(out, library_text(Json(std::string(text))));
                    return;
                }
                checked_utf8 = true;
            }
            if (c >= 0x7F) {
                escape_terminal_control(out, text, at, run);
                continue;
            }
            out.append(text.data() + run, at - run);
            run = at + 1;
            switch (c) {
                case '"': out.append("\\\"", 2); break;
                case '\\': out.append("\\\\", 2); break;
                case '\b': out.append("\\b", 2); break;
                case '\f': out.append("\\f", 2); break;
                case '\n': out.append("\\n", 2); break;
                case '\r': out.append("\\r", 2); break;
                case '\t': out.append("\\t", 2); break;
                default: append_code_point_escape(out, c); break;
            }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

// A line break and the indent of `depth` levels of two spaces, most often in one piece.
void append_line_break(Text& out, std::size_t depth) {
    static constexpr auto broken = [] {
        std::array<char, 65> line{};
        line.fill(' ');
        line[0] = '\n';
        return line;
    }();
    const std::size_t indent = 2 * depth;
    if (indent < broken.size()) {
        out.append(broken.data(), 1 + indent);
        return;
    }
    out.push_back('\n');
    out.append(indent, ' ');
}

template <class Integer>
void append_integer(Text& out, Integer number) {
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
}

// A value that is neither an object nor an array.
void append_scalar(Text& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: append_string(out, value.get_ref<const std::string&>()); return;
        case Json::value_t::boolean: out.append(value.get<bool>() ? std::string_view("true") : "false"); return;
        case Json::value_t::null: out.append("null", 4); return;
        case Json::value_t::number_integer: append_integer(out, value.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: append_integer(out, value.get<std::uint64_t>()); return;
        default: out.append(library_text(value)); return;
    }
}

}  // namespace

// The library's layout with an indent of two: one member or element a line, "{}" and "[]"
// when empty.
void JsonWriter::start_item() {
    if (keyed_) {
        keyed_ = false;
        return;
    }
    if (open_.empty()) {
        return;
    }
    Text out(text_, size_);
    Open& innermost = open_.back();
    if (!innermost.empty) {
        out.push_back(',');
    }
    innermost.empty = false;
    append_line_break(out, open_.size());
}

void JsonWriter::open(char bracket, char closer) {
    start_item();
    Text(text_, size_).push_back(bracket);
    open_.push_back({closer, true});
}

void JsonWriter::open_object() { open('{', '}'); }

void JsonWriter::open_array() { open('[', ']'); }

void JsonWriter::close() {
    const Open closed = open_.back();
    open_.pop_back();
    Text out(text_, size_);
    if (!closed.empty) {
        append_line_break(out, open_.size());
    }
    out.push_back(closed.closer);
}

void JsonWriter::key(std::string_view name) {
    start_item();
    Text out(text_, size_);
    append_string(out, name);
    out.append(": ", 2);
    keyed_ = true;
}

void JsonWriter::string(std::string_view text) {
    start_item();
    Text out(text_, size_);
    append_string(out, text);
}

void JsonWriter::value(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        open_object();
        for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
            key(name);
            this->value(member);
        }
        close();
    } else if (value.is_array()) {
        open_array();
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            this->value(element);
        }
        close();
    } else {
        start_item();
        Text out(text_, size_);
        append_scalar(out, value);
    }
}

std::string JsonWriter::take() {
    text_.resize(size_);
    size_ = 0;
    return std::move(text_);
}

std::string pretty_json(const nlohmann::ordered_json& value) {
    JsonWriter json;
    json.value(value);
    return json.take();
}

void print_table(Io& io, const Table& table) { io.out() << table.render(io.table_width()) << '\n'; }

void print_json(Io& io, const nlohmann::ordered_json& value) { io.out() << pretty_json(value) << '\n'; }

void print_json(Io& io, const JsonWriter& json) { io.out() << json.text() << '\n'; }

void print_status(Io& io, std::string_view line) {
    if (!runtime::is_quiet()) {
        io.out() << line << '\n';
    }
}

void print_dry_run(Io& io, std::string_view what) {
    if (!runtime::is_quiet()) {
        io.out() << "DRY-RUN: " << what << '\n';
    }
}

}  // namespace qlt::presentation
