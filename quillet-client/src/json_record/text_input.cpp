// Reply text is read twice only when it fails: first from simdjson's DOM (dom_input.cpp),
// then, for the failure's line and column, with simdjson's on-demand API, which fills the
// records while it walks the text.

#include "json_record/dom_input.hpp"
#include "json_record/input.hpp"

#include "quillet_client/json_record.hpp"

#include <fmt/format.h>
#include <simdjson.h>
#include <utf8proc.h>

#include <algorithm>
#include <optional>
#include <string>

namespace quillet_client::json_record {

namespace {

namespace od = simdjson::ondemand;

[[nodiscard]] bool is_json_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[nodiscard]] std::size_t skip_whitespace(std::string_view text, std::size_t offset) {
    while (offset < text.size() && is_json_whitespace(text[offset])) {
        ++offset;
    }
    return offset;
}

[[nodiscard]] DecodeError error_at(std::string_view text, std::size_t offset,
                                   std::string_view message) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto line_start = before.rfind('\n');
    const auto column =
        line_start == std::string_view::npos ? offset + 1 : offset - line_start;
    return DecodeError(fmt::format("{} at line {} column {}", message, line, column));
}

[[noreturn]] void fail_at(std::string_view text, std::size_t offset, std::string_view message) {
    throw error_at(text, offset, message);
}

// A failure reported by simdjson itself (malformed text rather than a wrong shape); the
// caller decides whether it is really the text ending too early.
struct SyntaxFailure {
    std::string message;
    std::size_t offset;
};

// The root object or array does not end where the text ends: either the text stops early
// or something follows the value.
struct RootUnbalanced {};

[[nodiscard]] bool root_is_container(std::string_view text) {
    const std::size_t start = skip_whitespace(text, 0);
    return start < text.size() && (text[start] == '{' || text[start] == '[');
}

// Where the root object or array closes, or nothing when the text ends first. Only used
// on failure paths.
[[nodiscard]] std::optional<std::size_t> root_value_end(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = skip_whitespace(text, 0); i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0 || --depth == 0) {
                return i + 1;
            }
        }
    }
    return std::nullopt;
}

[[nodiscard]] std::size_t first_invalid_utf8(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        utf8proc_int32_t code_point = 0;
        const auto length =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                             static_cast<utf8proc_ssize_t>(text.size() - offset), &code_point);
        if (length <= 0) {
            return offset;
        }
        offset += static_cast<std::size_t>(length);
    }
    return offset;
}

// The first control character inside a string; the text's end when there is none.
[[nodiscard]] std::size_t first_unescaped_control(std::string_view text) {
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string && static_cast<unsigned char>(c) < 0x20) {
            return i;
        }
        if (escaped) {
            escaped = false;
        } else if (in_string && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            in_string = !in_string;
        }
    }
    return text.size();
}

[[noreturn]] void fail_eof(std::string_view text) {
    const std::size_t start = skip_whitespace(text, 0);
    const char root = start < text.size() ? text[start] : '\0';
    const std::string_view what = root == '{' ? "an object" : root == '[' ? "a list" : "a value";
    fail_at(text, text.size(), fmt::format("EOF while parsing {}", what));
}

struct TextContext {
    std::string_view text;  // the padded copy, so that simdjson's pointers index it
    od::document* document;

    [[nodiscard]] std::size_t offset_of(const char* position) const {
        return static_cast<std::size_t>(position - text.data());
    }

    // Where simdjson stopped, or `fallback` when it cannot say.
    [[nodiscard]] std::size_t current_offset(std::size_t fallback) const {
        const char* position = nullptr;
        if (document->current_location().get(position) != simdjson::SUCCESS) {
            return fallback;
        }
        return offset_of(position);
    }
};

// One value of the text: `Node` is od::value, or od::document& for the root.
template <class Node>
class TextInput final : public JsonInput {
public:
    static constexpr bool is_root = std::is_same_v<Node, od::document&>;

    TextInput(const TextContext& context, Node node, std::size_t start, std::size_t depth)
        : JsonInput(depth), context_(context), node_(node), start_(start) {}

    Kind kind() override {
        od::json_type type{};
        check(node_.type().get(type), start_, "expected value");
        switch (type) {
        case od::json_type::array:
            return Kind::array;
        case od::json_type::object:
            return Kind::object;
        case od::json_type::number:
            return Kind::number;
        case od::json_type::string:
            return Kind::string;
        case od::json_type::boolean:
            return Kind::boolean;
        case od::json_type::null:
            return Kind::null;
        }
        throw SyntaxFailure{"expected value", start_};
    }

    std::string_view read_string() override {
        std::string_view value;
        check(node_.get_string().get(value), start_, "invalid string");
        return value;
    }

    Number read_number() override {
        Number number;
        number.text = token_text();
        od::number_type type{};
        check(node_.get_number_type().get(type), start_, "invalid number");
        if (type == od::number_type::signed_integer &&
            node_.get_int64().get(number.signed_value) == simdjson::SUCCESS) {
            number.type = Number::Type::signed_integer;
            return number;
        }
        if (type == od::number_type::unsigned_integer &&
            node_.get_uint64().get(number.unsigned_value) == simdjson::SUCCESS) {
            number.type = Number::Type::unsigned_integer;
            return number;
        }
        // Integers beyond 64 bits are taken as floating point, as most JSON readers take them.
        check(node_.get_double().get(number.floating_value), start_, "invalid number");
        number.type = Number::Type::floating_point;
        return number;
    }

    bool read_boolean() override {
        bool value = false;
        check(node_.get_bool().get(value), start_, "invalid literal");
        return value;
    }

    void read_null() override {
        bool is_null = false;
        check(node_.is_null().get(is_null), start_, "invalid literal");
        if (!is_null) {
            throw SyntaxFailure{"invalid literal", start_};
        }
    }

    void read_members(MemberSink sink) override {
        check_nesting();
        od::object object;
        check_container(node_.get_object().get(object));
        for (auto member : object) {
            od::field field;
            check_here(std::move(member).get(field));
            const std::string_view key = key_of(field);
            od::value value = field.value();
            TextInput<od::value> child(context_, value, offset_of_token(value), depth() + 1);
            sink(key, child);
        }
    }

    void read_elements(ElementSink sink) override {
        check_nesting();
        od::array array;
        check_container(node_.get_array().get(array));
        for (auto element : array) {
            od::value value;
            check_here(std::move(element).get(value));
            TextInput<od::value> child(context_, value, offset_of_token(value), depth() + 1);
            sink(child);
        }
    }

private:
    [[nodiscard]] DecodeError error(const std::string& message) const override {
        return error_at(context_.text, start_, message);
    }

    // A key without escapes is used where it stands in the text; only others are unescaped.
    [[nodiscard]] std::string_view key_of(od::field& field) {
        const char* const start = field.key().raw();
        for (const char* at = start;; ++at) {
            if (*at == '"') {
                return {start, static_cast<std::size_t>(at - start)};
            }
            if (*at == '\\') {
                break;
            }
        }
        std::string_view key;
        check_here(field.unescaped_key().get(key), "invalid string");
        return key;
    }

    [[nodiscard]] std::size_t offset_of_token(od::value& value) const {
        return context_.offset_of(value.raw_json_token().data());
    }

    [[nodiscard]] std::string token_text() {
        std::string_view token;
        if constexpr (is_root) {
            // Only a message or a position depends on it: no token gives an empty text.
            if (node_.raw_json_token().get(token) != simdjson::SUCCESS) {
                token = {};
            }
        } else {
            token = node_.raw_json_token();
        }
        while (!token.empty() && is_json_whitespace(token.back())) {
            token.remove_suffix(1);
        }
        return std::string(token);
    }

    void check_container(simdjson::error_code error) {
        // At the root simdjson first checks that the last byte of the text closes the value.
        if (is_root && error == simdjson::INCOMPLETE_ARRAY_OR_OBJECT) {
            throw RootUnbalanced{};
        }
        check(error, start_);
    }

    // A failure positioned where simdjson stopped.
    void check_here(simdjson::error_code error, std::string_view meaning = {}) {
        if (error != simdjson::SUCCESS) {
            check(error, context_.current_offset(start_), meaning);
        }
    }

    // `meaning` names the failure better than simdjson's words, where the call knows it.
    void check(simdjson::error_code error, std::size_t offset, std::string_view meaning = {}) {
        if (error == simdjson::SUCCESS) {
            return;
        }
        if (is_root && error == simdjson::TRAILING_CONTENT) {
            const std::string token = token_text();
            fail_at(context_.text,
                    skip_whitespace(context_.text, start_ + token.size()),
                    "trailing characters");
        }
        if (error == simdjson::UNESCAPED_CHARS) {
            meaning = "control character in string";
        }
        throw SyntaxFailure{meaning.empty() ? std::string(simdjson::error_message(error))
                                            : std::string(meaning),
                            offset};
    }

    const TextContext& context_;
    Node node_;
    std::size_t start_;
};

void read_document(std::string_view original, DomRootReader read_dom, RootReader read);

// The text does not end where its root object or array does: it is cut short, or bytes
// follow the value. A failure inside the value is reported before those bytes.
[[noreturn]] void read_root_then_trailing(std::string_view text, DomRootReader read_dom, RootReader read) {
    const auto end = root_value_end(text);
    if (!end) {
        fail_eof(text);
    }
    if (skip_whitespace(text, *end) == text.size()) {
        // Closed, but not by the bracket that opened it.
        fail_at(text, *end - 1, "unbalanced brackets");
    }
    read_document(text.substr(0, *end), read_dom, read);
    fail_at(text, skip_whitespace(text, *end), "trailing characters");
}

// The parsers and the padded copy of the text, kept by each thread from one reply to the
// next so that the pages of a collection reuse their buffers. A read that starts while
// another is under way (the second read of a prefix) gets buffers of its own; buffers grown
// past `kept_capacity` by a large reply are given back when it has been read.
class ParseBuffers {
public:
    ParseBuffers() : shared_(!in_use_) {
        if (shared_) {
            in_use_ = true;
        }
    }
    ~ParseBuffers() {
        if (!shared_) {
            return;
        }
        in_use_ = false;
        if (kept_.text.capacity() > kept_capacity) {
            kept_.parser = od::parser();
            kept_.dom_parser = simdjson::dom::parser();
            std::string().swap(kept_.text);
        }
    }
    ParseBuffers(const ParseBuffers&) = delete;
    ParseBuffers& operator=(const ParseBuffers&) = delete;

    // The text copied into the padded buffer; simdjson may read a little beyond its end.
    [[nodiscard]] std::string_view copy(std::string_view original) {
        std::string& text = buffers().text;
        text.assign(original);
        text.append(simdjson::SIMDJSON_PADDING, '\0');
        return {text.data(), original.size()};
    }

    [[nodiscard]] simdjson::simdjson_result<od::document> iterate(std::string_view copied) {
        return buffers().parser.iterate(copied.data(), copied.size(), buffers().text.size());
    }

    [[nodiscard]] simdjson::dom::parser& dom_parser() { return buffers().dom_parser; }

private:
    static constexpr std::size_t kept_capacity = std::size_t{4} << 20;

    struct Buffers {
        od::parser parser;
        simdjson::dom::parser dom_parser;
        std::string text;
    };

    Buffers& buffers() { return shared_ ? kept_ : own_; }

    static thread_local Buffers kept_;
    static thread_local bool in_use_;
    bool shared_;
    Buffers own_;
};

thread_local ParseBuffers::Buffers ParseBuffers::kept_;
thread_local bool ParseBuffers::in_use_ = false;

void read_document(std::string_view original, DomRootReader read_dom, RootReader read) {
    ParseBuffers buffers;
    const std::string_view text = buffers.copy(original);
    if (read_parsed(buffers.dom_parser(), text, read_dom)) {
        return;
    }
    od::document document;
    const auto error = buffers.iterate(text).get(document);
    if (error == simdjson::EMPTY) {
        fail_eof(text);
    }
    if (error == simdjson::UTF8_ERROR) {
        fail_at(text, first_invalid_utf8(text), "invalid UTF-8 in text");
    }
    if (error == simdjson::UNCLOSED_STRING) {
        read_root_then_trailing(text, read_dom, read);
    }
    if (error == simdjson::UNESCAPED_CHARS) {
        fail_at(text, first_unescaped_control(original), "control character in string");
    }
    if (error != simdjson::SUCCESS) {
        fail_at(text, skip_whitespace(text, 0), simdjson::error_message(error));
    }
    const TextContext context{text, &document};
    try {
        TextInput<od::document&> root(context, document, skip_whitespace(text, 0), 0);
        read(root);
        const std::size_t end = context.current_offset(text.size());
        if (end < text.size()) {
            fail_at(text, end, "trailing characters");
        }
    } catch (const RootUnbalanced&) {
        read_root_then_trailing(text, read_dom, read);
    } catch (const SyntaxFailure& failure) {
        if (root_is_container(text) && !root_value_end(text)) {
            fail_eof(text);
        }
        fail_at(text, failure.offset, failure.message);
    }
}

}  // namespace

void with_text_input(std::string_view text, DomRootReader read_dom, RootReader read) {
    read_document(text, read_dom, read);
}

}  // namespace quillet_client::json_record
