#include "flat_yaml.hpp"

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <array>
#include <cctype>
#include <optional>
#include <sstream>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_config::flat_yaml {

namespace {

[[noreturn]] void fail_at(const YAML::Mark& mark, std::string_view message) {
    throw quillet_client::Error(
        fmt::format("{} at line {} column {}", message, mark.line + 1, mark.column + 1));
}

// Collects the top-level entries of one document. Nested collections under keys that are
// not wanted (and complex keys) are skipped by counting their depth.
class MappingCollector : public YAML::EventHandler {
public:
    MappingCollector(std::string_view expected, const std::set<std::string>& wanted)
        : expected_(expected), wanted_(wanted) {}

    [[nodiscard]] std::map<std::string, std::string> take() { return std::move(values_); }

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        remember(anchor, "");
        on_scalar(mark, "");
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        const auto found = anchored_scalars_.find(anchor);
        if (found == anchored_scalars_.end()) {
            if (is_wanted_value()) {
                fail_at(mark, fmt::format("invalid type: alias to a collection, expected a string"));
            }
            on_scalar(mark, "");
            return;
        }
        on_scalar(mark, found->second);
    }

    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  const std::string& value) override {
        remember(anchor, value);
        on_scalar(mark, value);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        on_collection_start(mark, "sequence");
    }
    void OnSequenceEnd() override { on_collection_end(); }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        if (depth_ == 0 && skipped_depth_ == 0) {
            depth_ = 1;
            return;
        }
        on_collection_start(mark, "map");
    }
    void OnMapEnd() override { on_collection_end(); }

private:
    void remember(YAML::anchor_t anchor, const std::string& value) {
        if (anchor != YAML::NullAnchor) {
            anchored_scalars_[anchor] = value;
        }
    }

    [[nodiscard]] bool is_wanted_value() const {
        return skipped_depth_ == 0 && depth_ == 1 && key_.has_value() && wanted_.count(*key_) > 0;
    }

    void on_scalar(const YAML::Mark& mark, const std::string& value) {
        if (skipped_depth_ > 0) {
            return;
        }
        if (depth_ == 0) {
            // The whole document is one scalar: empty reads as an empty mapping. The text is
            // left out of the message: a file holding only a token would otherwise show it.
            if (!value.empty()) {
                fail_at(mark, fmt::format("invalid type: string, expected {}", expected_));
            }
            return;
        }
        if (!key_) {
            if (wanted_.count(value) > 0 && values_.count(value) > 0) {
                fail_at(mark, fmt::format("duplicate field `{}`", value));
            }
            key_ = value;
            return;
        }
        if (wanted_.count(*key_) > 0) {
            values_[*key_] = value;
        }
        key_.reset();
    }

    void on_collection_start(const YAML::Mark& mark, std::string_view kind) {
        if (skipped_depth_ == 0) {
            if (depth_ == 0) {
                fail_at(mark, fmt::format("invalid type: {}, expected {}", kind, expected_));
            }
            if (is_wanted_value()) {
                fail_at(mark, fmt::format("invalid type: {}, expected a string", kind));
            }
        }
        ++skipped_depth_;
    }

    void on_collection_end() {
        if (skipped_depth_ == 0) {
            return;  // end of the document's own mapping
        }
        --skipped_depth_;
        if (skipped_depth_ > 0) {
            return;
        }
        // The skipped collection was the value of a key, or a complex key whose value
        // (never a wanted one) follows.
        if (key_) {
            key_.reset();
        } else {
            key_ = std::string();
        }
    }

    std::string_view expected_;
    const std::set<std::string>& wanted_;
    std::map<std::string, std::string> values_;
    std::map<YAML::anchor_t, std::string> anchored_scalars_;
    std::optional<std::string> key_;
    int depth_ = 0;
    int skipped_depth_ = 0;
};

bool is_printable_ascii(char c) { return c >= 0x20 && c < 0x7F; }

// Words that a YAML reader (1.1 or 1.2) may take for a null or a truth value.
bool is_reserved_word(std::string_view text) {
    static constexpr std::array<std::string_view, 10> words = {"y", "n", "yes", "no", "true", "false",
                                                               "on", "off", "null", "~"};
    std::string lower;
    for (const char c : text) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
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

// The escape of a character that only the double-quoted style can carry: C0 controls, DEL,
// and the characters some readers take for line breaks or a byte order mark. `length` is
// set to the byte length of the character at `offset`.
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
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> specials = {{
        {"\xC2\x85", "\\u0085"}, {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}, {"\xEF\xBB\xBF", "\\uFEFF"}}};
    for (const auto& [encoded, escape] : specials) {
        if (text.substr(offset, encoded.size()) == encoded) {
            length = encoded.size();
            return std::string(escape);
        }
    }
    return std::nullopt;
}

bool needs_double_quotes(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        if (control_escape(text, offset, length)) {
            return true;
        }
    }
    return false;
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

}  // namespace

std::string scalar(std::string_view text) {
    if (!quillet_client::text::is_valid_utf8(text)) {
        throw quillet_client::Error("value is not valid UTF-8");
    }
    if (can_be_plain(text)) {
        return std::string(text);
    }
    return needs_double_quotes(text) ? double_quoted(text) : single_quoted(text);
}

std::map<std::string, std::string> read_mapping(std::string_view text, std::string_view expected,
                                                const std::set<std::string>& wanted) {
    std::istringstream input{std::string(text)};
    try {
        YAML::Parser parser(input);
        MappingCollector collector(expected, wanted);
        if (!parser.HandleNextDocument(collector)) {
            throw quillet_client::Error("EOF while parsing a value");
        }
        std::map<std::string, std::string> values = collector.take();
        MappingCollector rest(expected, wanted);
        if (parser.HandleNextDocument(rest)) {
            throw quillet_client::Error(
                "deserializing from YAML containing more than one document is not supported");
        }
        return values;
    } catch (const YAML::Exception& error) {
        throw quillet_client::Error(error.what());
    }
}

}  // namespace quillet_config::flat_yaml
