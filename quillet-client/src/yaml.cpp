#include "quillet_client/yaml.hpp"

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <array>
#include <optional>
#include <sstream>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::yaml {

namespace {

bool is_printable_ascii(char c) { return c >= 0x20 && c < 0x7F; }

// Words that a YAML reader (1.1 or 1.2) may take for a null or a truth value.
bool is_reserved_word(std::string_view text) {
    static constexpr std::array<std::string_view, 10> words = {"y", "n", "yes", "no", "true", "false",
                                                               "on", "off", "null", "~"};
    const std::string lower = text::lower_ascii(text);
    for (const std::string_view word : words) {
        if (lower == word) {
            return true;
        }
    }
    return false;
}

// Plain only for text that cannot be read as anything else: it starts with a letter, "_"
// or "/" (so no number, indicator or document marker), is printable ASCII, and holds no
// ": " or " #" and no trailing ":" or space.
bool can_be_plain(std::string_view text) {
    if (text.empty() || is_reserved_word(text)) {
        return false;
    }
    const char first = text.front();
    if (!std::isalpha(static_cast<unsigned char>(first)) && first != '_' && first != '/') {
        return false;
    }
    for (const char c : text) {
        if (!is_printable_ascii(c)) {
            return false;
        }
    }
    return text.find(": ") == std::string_view::npos && text.find(" #") == std::string_view::npos &&
           text.back() != ':' && text.back() != ' ';
}

// The escape of a character that only the double-quoted style can carry: C0 and C1 controls,
// DEL and the noncharacters U+FFFE and U+FFFF, which YAML forbids raw, and the characters some
// readers take for line breaks or a byte order mark. `length` is set to the byte length of
// the character at `offset`.
std::optional<std::string> control_escape(std::string_view text, std::size_t offset, std::size_t& length) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    length = 1;
    switch (byte) {
        case '\n': return "\\n";
        case '\t': return "\\t";
        case '\r': return "\\r";
        default: break;
    }
    if (byte < 0x20 || byte == 0x7F) {
        return fmt::format("\\x{:02X}", byte);
    }
    // U+0080 to U+009F (U+0085, a line break, among them) are 0xC2 and one of 0x80 to 0x9F.
    if (byte == 0xC2 && offset + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[offset + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            length = 2;
            return fmt::format("\\u{:04X}", next);
        }
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> specials = {{
        {"\xE2\x80\xA8", "\\u2028"},
        {"\xE2\x80\xA9", "\\u2029"},
        {"\xEF\xBB\xBF", "\\uFEFF"},
        {"\xEF\xBF\xBE", "\\uFFFE"},
        {"\xEF\xBF\xBF", "\\uFFFF"},
    }};
    for (const auto& [encoded, escape] : specials) {
        if (text.substr(offset, encoded.size()) == encoded) {
            length = encoded.size();
            return std::string(escape);
        }
    }
    return std::nullopt;
}

std::string double_quoted(std::string_view text) {
    std::string quoted = "\"";
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t length = 1;
        if (text[offset] == '\\' || text[offset] == '"') {
            quoted += '\\';
            quoted += text[offset];
        } else if (auto escape = control_escape(text, offset, length)) {
            quoted += *escape;
        } else {
            quoted += text[offset];
        }
        offset += length;
    }
    return quoted + "\"";
}

std::string single_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

Mark mark_of(const YAML::Mark& mark) { return {mark.line + 1, mark.column + 1}; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a scalar's own text begins in the source: past its tag and anchor.
std::size_t skip_properties(std::string_view source, std::size_t at) {
    while (at < source.size() && (source[at] == '!' || source[at] == '&')) {
        while (at < source.size() && !is_blank(source[at])) {
            ++at;
        }
        while (at < source.size() && is_blank(source[at])) {
            ++at;
        }
    }
    return at;
}

// Whether the quoted scalar opening at `at` is closed before the end of the source. The
// YAML library accepts one left open after a line break and reads the rest of the file
// into it.
bool is_closed(std::string_view source, std::size_t at) {
    const char quote = source[at];
    for (std::size_t i = at + 1; i < source.size(); ++i) {
        if (quote == '"' && source[i] == '\\') {
            ++i;
        } else if (source[i] == quote) {
            if (quote == '\'' && i + 1 < source.size() && source[i + 1] == '\'') {
                ++i;
                continue;
            }
            return true;
        }
    }
    return false;
}

class Recorder : public YAML::EventHandler {
public:
    // `source` is the text the library reads; its positions are byte offsets into it.
    explicit Recorder(std::string_view source) : source_(source) {}

    [[nodiscard]] std::vector<Event> take() { return std::move(events_); }

    void OnDocumentStart(const YAML::Mark& mark) override {
        // The library reads a stray "," outside brackets as endless empty documents at one
        // place; two documents never really start at the same byte.
        if (mark.pos == last_document_start_) {
            throw Error(at(mark_of(mark), "unreadable YAML"));
        }
        last_document_start_ = mark.pos;
        add(EventKind::document_start, mark);
    }
    void OnDocumentEnd() override { add(EventKind::document_end, last_mark_); }

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        Event& event = add(EventKind::scalar, mark);
        event.plain = true;
        event.null_value = true;
        event.anchor = anchor;
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override { add(EventKind::alias, mark).anchor = anchor; }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        const auto start = static_cast<std::size_t>(mark.pos);
        const std::size_t text_start = start < source_.size() ? skip_properties(source_, start) : source_.size();
        const char indicator = text_start < source_.size() ? source_[text_start] : '\0';
        if ((indicator == '"' || indicator == '\'') && !is_closed(source_, text_start)) {
            throw Error(at(mark_of(mark), "unterminated quoted scalar"));
        }
        Event& event = add(EventKind::scalar, mark);
        event.value = value;
        event.plain = indicator != '"' && indicator != '\'' && indicator != '|' && indicator != '>';
        event.tag = tag == "?" || tag == "!" ? std::string() : tag;
        event.anchor = anchor;
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        start_collection(EventKind::sequence_start, mark, tag, anchor);
    }
    void OnSequenceEnd() override { add(EventKind::sequence_end, last_mark_); }

    void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        start_collection(EventKind::mapping_start, mark, tag, anchor);
    }
    void OnMapEnd() override { add(EventKind::mapping_end, last_mark_); }

private:
    Event& add(EventKind kind, const YAML::Mark& mark) {
        last_mark_ = mark;
        Event event;
        event.kind = kind;
        event.mark = mark_of(mark);
        return events_.emplace_back(std::move(event));
    }

    void start_collection(EventKind kind, const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor) {
        Event& event = add(kind, mark);
        event.tag = tag == "?" || tag == "!" ? std::string() : tag;
        event.anchor = anchor;
    }

    std::string_view source_;
    std::vector<Event> events_;
    YAML::Mark last_mark_;
    int last_document_start_ = -1;
};

}  // namespace

std::string quote_scalar(std::string_view text) {
    if (!text::is_valid_utf8(text)) {
        throw Error("value is not valid UTF-8");
    }
    if (can_be_plain(text)) {
        return std::string(text);
    }
    return needs_escapes(text) ? double_quoted(text) : single_quoted(text);
}

bool needs_escapes(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += length) {
        if (control_escape(text, offset, length)) {
            return true;
        }
    }
    return false;
}

std::string at(const Mark& mark, std::string_view message) {
    return fmt::format("{} at line {} column {}", message, mark.line, mark.column);
}

std::vector<Event> read_events(std::string_view text) {
    // The library leaves a byte order mark out of its positions.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    const std::string_view source =
        text.substr(0, byte_order_mark.size()) == byte_order_mark ? text.substr(byte_order_mark.size()) : text;
    std::istringstream input{std::string(text)};
    Recorder recorder(source);
    try {
        YAML::Parser parser(input);
        while (parser.HandleNextDocument(recorder)) {
        }
    } catch (const YAML::Exception& error) {
        throw Error(error.what());
    }
    return recorder.take();
}

}  // namespace quillet_client::yaml
