#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <iterator>
#include <ostream>
#include <string_view>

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

// DEL, C1 and the bidirectional controls: valid in JSON as they are, yet a terminal acts on
// them, so they are written as \uXXXX. Each begins with one of these bytes in UTF-8.
bool may_start_terminal_control(unsigned char c) { return c == 0x7F || c == 0xC2 || c == 0xE2; }

void append_code_point_escape(std::string& out, int code_point) {
    fmt::format_to(std::back_inserter(out), "\\u{:04x}", code_point);
}

// When one of those starts at byte `at` of valid UTF-8 text: copies the run of text before
// it, then its escape, and moves `at` to its last byte and `run` past it.
void escape_terminal_control(std::string& out, std::string_view text, std::size_t& at, std::size_t& run) {
    if (!may_start_terminal_control(static_cast<unsigned char>(text[at]))) {
        return;
    }
    const quillet_client::text::Character c = quillet_client::text::character_at(text, at);
    if (!quillet_client::text::is_unsafe_for_terminal(c.code_point)) {
        return;
    }
    out.append(text, run, at - run);
    append_code_point_escape(out, c.code_point);
    at += c.bytes.size() - 1;
    run = at + 1;
}

// Written JSON text (valid UTF-8) with those characters escaped.
void append_with_terminal_controls_escaped(std::string& out, std::string_view json) {
    std::size_t run = 0;
    for (std::size_t at = 0; at < json.size(); ++at) {
        escape_terminal_control(out, json, at, run);
    }
    out.append(json, run);
}

// A JSON string as the library writes it (UTF-8 kept, controls escaped), but with DEL, C1 and
// the bidirectional controls escaped too, and without the library's byte-by-byte decoding:
// runs that need no escape are copied whole.
void append_string(std::string& out, const std::string& text) {
    const std::size_t start = out.size();
    bool checked_utf8 = false;
    out += '"';
    std::size_t run = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (!attention[c]) {
            continue;
        }
        if (c >= 0x80 && !checked_utf8) {
            if (!quillet_client::text::is_valid_utf8(text)) {
                out.resize(start);
                append_with_terminal_controls_escaped(out, library_text(Json(text)));
                return;
            }
            checked_utf8 = true;
        }
        if (c >= 0x7F) {
            escape_terminal_control(out, text, at, run);
            continue;
        }
        out.append(text, run, at - run);
        run = at + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: append_code_point_escape(out, c); break;
        }
    }
    out.append(text, run);
    out += '"';
}

void append_indent(std::string& out, std::size_t depth) { out.append(2 * depth, ' '); }

void append_value(std::string& out, const Json& value, std::size_t depth);

// The library's layout with an indent of two: one member or element a line, "{}" and "[]"
// when empty. `append_item` writes one member or element after its indent.
template <class Items, class AppendItem>
void append_container(std::string& out, const Items& items, std::string_view brackets, std::size_t depth,
                      AppendItem&& append_item) {
    out += brackets[0];
    if (items.empty()) {
        out += brackets[1];
        return;
    }
    bool first = true;
    for (const auto& item : items) {
        out += first ? "\n" : ",\n";
        first = false;
        append_indent(out, depth + 1);
        append_item(item);
    }
    out += '\n';
    append_indent(out, depth);
    out += brackets[1];
}

void append_value(std::string& out, const Json& value, std::size_t depth) {
    switch (value.type()) {
        case Json::value_t::object:
            append_container(out, value.get_ref<const Json::object_t&>(), "{}", depth, [&](const auto& member) {
                append_string(out, member.first);
                out += ": ";
                append_value(out, member.second, depth + 1);
            });
            return;
        case Json::value_t::array:
            append_container(out, value.get_ref<const Json::array_t&>(), "[]", depth,
                             [&](const Json& element) { append_value(out, element, depth + 1); });
            return;
        case Json::value_t::string: append_string(out, value.get_ref<const std::string&>()); return;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Json::value_t::null: out += "null"; return;
        default: out += library_text(value); return;
    }
}

}  // namespace

std::string pretty_json(const nlohmann::ordered_json& value) {
    std::string out;
    append_value(out, value, 0);
    return out;
}

void print_table(Io& io, const Table& table) { io.out() << table.render(io.table_width()) << '\n'; }

void print_json(Io& io, const nlohmann::ordered_json& value) { io.out() << pretty_json(value) << '\n'; }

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
