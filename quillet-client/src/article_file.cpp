/*
 * Writes and reads article files made of a YAML frontmatter block fenced by "---" lines, followed
 * by the article body. write renders the fields by hand in a fixed order, using literal blocks for
 * multi-line text that can stand unescaped and quoted scalars otherwise. read splits off the
 * fenced block, checks it with the shared event reader, loads it with yaml-cpp, and fills only
 * known keys, rejecting duplicates and wrongly typed values. NullWords keeps a bare null word,
 * which the loader turns into a null node, as its text. Failures carry the step name through
 * with_context.
 */
#include "quillet_client/article_file.hpp"

#include <charconv>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "quillet_client/digest.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/yaml.hpp"

namespace quillet_client::article_file {

namespace {

constexpr std::string_view missing_opening_fence =
    "missing opening `---` frontmatter fence; file was not produced by `qlt article pull`";
constexpr std::string_view missing_closing_fence = "missing closing `---` frontmatter fence";

// --- writing ---

// A multi-line text goes into a literal block when every character can stand there as it is.
// The explicit indentation keeps leading spaces of the first line as content.
bool fits_literal_block(std::string_view text) {
    // Single-line text and invalid UTF-8 never go into a block.
    if (text.find('\n') == std::string_view::npos || !text::is_valid_utf8(text)) {
        return false;
    }
    for (std::string_view rest = text;;) {
        const auto end = rest.find('\n');
        // Every line, including a last line without a newline, must need no escapes.
        if (yaml::needs_escapes(rest.substr(0, end))) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(end + 1);
    }
}

void append_literal_block(std::string& out, std::string_view text) {
    std::string_view lines = text;
    // The chomping indicator tells the reader about trailing newlines: "-" strips when the text
    // ends without one, "" keeps exactly one, and "+" keeps all when there are two or more. For
    // example, "a\nb" gives "|2-", "a\nb\n" gives "|2", and "a\nb\n\n" gives "|2+".
    const char* chomping = "-";
    if (lines.ends_with('\n')) {
        lines.remove_suffix(1);
        chomping = lines.empty() || lines.ends_with('\n') ? "+" : "";
    }
    out += "|2";
    out += chomping;
    out += '\n';
    while (true) {
        const auto end = lines.find('\n');
        const auto line = lines.substr(0, end);
        // Empty lines are written without indentation, so no line ends in spaces.
        if (!line.empty()) {
            out += "  ";
            out += line;
        }
        out += '\n';
        if (end == std::string_view::npos) {
            break;
        }
        lines.remove_prefix(end + 1);
    }
}

void append_text(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += ": ";
    if (fits_literal_block(value)) {
        append_literal_block(out, value);
        return;
    }
    out += yaml::quote_scalar(value);
    out += '\n';
}

// Keys are written in a fixed order. Tags are written as a block list, or as [] when there are
// none, and updated is written as a plain integer.
std::string yaml_text(const ArticleFrontmatter& frontmatter) {
    std::string out;
    append_text(out, "id", frontmatter.id);
    append_text(out, "id_readable", frontmatter.id_readable);
    append_text(out, "summary", frontmatter.summary);
    append_text(out, "project", frontmatter.project);
    append_text(out, "parent", frontmatter.parent);
    if (frontmatter.tags.empty()) {
        out += "tags: []\n";
    } else {
        out += "tags:\n";
        for (const auto& tag : frontmatter.tags) {
            out += "- ";
            out += yaml::quote_scalar(tag);
            out += '\n';
        }
    }
    out += fmt::format("updated: {}\n", frontmatter.updated);
    append_text(out, "content_sha256", frontmatter.content_sha256);
    return out;
}

// --- reading ---

struct Split {
    // The text between the fences, without the fence lines.
    std::string_view block;
    // Everything after the closing fence, minus one blank line.
    std::string_view body;
};

// The opening fence must be the very first line, ending in LF or CRLF.
Split split(std::string_view text) {
    std::size_t start = 0;
    if (text.size() > 4 && text.starts_with("---\r\n")) {
        start = 5;
    } else if (text.starts_with("---\n")) {
        start = 4;
    } else {
        throw Error(std::string(missing_opening_fence));
    }
    // The closing fence is the first later line that equals "---" once CR and LF are stripped;
    // "--- " with a trailing space does not count.
    for (std::size_t line_start = start; line_start < text.size();) {
        const auto line_feed = text.find('\n', line_start);
        const auto next = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
        auto line = text.substr(line_start, next - line_start);
        while (line.ends_with('\n') || line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line == "---") {
            auto body = text.substr(next);
            // One line break after the fence is dropped, matching the blank line that write puts
            // there, so the body survives a write and read unchanged.
            if (body.starts_with("\r\n")) {
                body.remove_prefix(2);
            } else if (body.starts_with('\n')) {
                body.remove_prefix(1);
            }
            return {text.substr(start, line_start - start), body};
        }
        line_start = next;
    }
    // A block without a closing fence is refused.
    throw Error(std::string(missing_closing_fence));
}

[[noreturn]] void type_error(const YAML::Node& node, std::string_view found, std::string_view expected) {
    const auto mark = node.Mark();
    // yaml-cpp marks are zero-based, so they are shown one-based.
    throw Error(fmt::format("invalid type: {}, expected {} at line {} column {}", found, expected, mark.line + 1,
                            mark.column + 1));
}

std::string_view kind_of(const YAML::Node& node) {
    switch (node.Type()) {
        case YAML::NodeType::Sequence: return "sequence";
        case YAML::NodeType::Map: return "map";
        case YAML::NodeType::Null: return "null";
        // Anything that is not a sequence, map or null, including a number-like scalar, is
        // reported as a string.
        default: return "string";
    }
}

// The reader turns the plain words null, Null, NULL and ~ into a null node, as it does an
// empty value; the source text at the node tells them apart.
class NullWords {
public:
    explicit NullWords(std::string_view source) : source_(source) {}

    [[nodiscard]] std::optional<std::string_view> at(const YAML::Node& node) const {
        // The node's source position is used to tell a null word apart from an empty value, whose
        // position does not start with one of the words.
        const auto pos = static_cast<std::size_t>(node.Mark().pos);
        if (pos >= source_.size()) {
            return std::nullopt;
        }
        const auto rest = source_.substr(pos);
        for (const std::string_view word : {"null", "Null", "NULL", "~"}) {
            // The word must be followed by the end of the text, white space, a comma or a closing
            // bracket, so "nullable" does not match.
            if (rest.starts_with(word) &&
                (rest.size() == word.size() || std::string_view(" \t\r\n,]}").find(rest[word.size()]) !=
                                                   std::string_view::npos)) {
                return word;
            }
        }
        return std::nullopt;
    }

    // Any scalar as its text: an empty value is empty, a null word is itself.
    [[nodiscard]] std::string text(const YAML::Node& node) const {
        if (node.IsScalar()) {
            return node.Scalar();
        }
        if (node.IsNull()) {
            return std::string(at(node).value_or(""));
        }
        type_error(node, kind_of(node), "a string");
    }

    [[nodiscard]] std::vector<std::string> list(const YAML::Node& node) const {
        // An empty value gives an empty list, but a null word such as "tags: ~" falls through to a
        // type error reporting null.
        if (node.IsNull() && !at(node)) {
            return {};
        }
        if (!node.IsSequence()) {
            type_error(node, kind_of(node), "a sequence");
        }
        std::vector<std::string> items;
        for (const auto& item : node) {
            items.push_back(text(item));
        }
        return items;
    }

private:
    std::string_view source_;
};

template <class Integer>
bool parse_digits(std::string_view digits, int base, Integer& value) {
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    // The whole text must parse, and empty text fails.
    return !digits.empty() && error == std::errc{} && stop == end;
}

// Decimal with an optional sign and no leading zero, or 0x, 0o and 0b forms.
std::optional<std::int64_t> yaml_integer(std::string_view text) {
    std::int64_t value = 0;
    // Prefixed forms take no sign after the prefix. For example, "0x1F" gives 31 and "0x-1" is
    // refused.
    for (const auto& [prefix, base] : {std::pair{"0x", 16}, std::pair{"0o", 8}, std::pair{"0b", 2}}) {
        if (text.starts_with(prefix)) {
            const auto digits = text.substr(2);
            const bool signless = !digits.empty() && digits.front() != '-' && digits.front() != '+';
            return signless && parse_digits(digits, base, value) ? std::optional(value) : std::nullopt;
        }
    }
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    // "+7" gives 7, "0" and "-0" give 0, while "007", "+-1" and "" give none.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+' ||
        (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    // from_chars rejects a leading '+', so the sign is stripped and only '-' is put back.
    const std::string signed_digits = negative ? "-" + std::string(digits) : std::string(digits);
    return parse_digits(std::string_view(signed_digits), 10, value) ? std::optional(value) : std::nullopt;
}

std::int64_t updated_value(const YAML::Node& node) {
    // Only a plain untagged scalar ("?") or one explicitly tagged as int is read. Other tags and
    // values outside i64 are refused.
    if (node.IsScalar() && (node.Tag() == "?" || node.Tag() == "tag:yaml.org,2002:int")) {
        if (const auto value = yaml_integer(node.Scalar())) {
            return *value;
        }
    }
    // Any refused scalar is reported as "string".
    type_error(node, node.IsScalar() ? std::string_view("string") : kind_of(node), "i64");
}

// Fields absent from the block keep their defaults.
void set_field(ArticleFrontmatter& frontmatter, const NullWords& words, std::string_view key,
               const YAML::Node& value) {
    if (key == "id") {
        frontmatter.id = words.text(value);
    } else if (key == "id_readable") {
        frontmatter.id_readable = words.text(value);
    } else if (key == "summary") {
        frontmatter.summary = words.text(value);
    } else if (key == "project") {
        frontmatter.project = words.text(value);
    } else if (key == "parent") {
        frontmatter.parent = words.text(value);
    } else if (key == "tags") {
        frontmatter.tags = words.list(value);
    } else if (key == "updated") {
        frontmatter.updated = updated_value(value);
    } else if (key == "content_sha256") {
        frontmatter.content_sha256 = words.text(value);
    }
}

bool is_field(std::string_view key) {
    static const std::set<std::string_view> keys = {"id",   "id_readable", "summary", "project",
                                                    "parent", "tags",      "updated", "content_sha256"};
    // parse_block silently skips keys not in this set.
    return keys.contains(key);
}

ArticleFrontmatter parse_block(std::string_view block) {
    // The loader takes a quoted scalar left open at the end of the text for a whole one; the
    // shared event reader refuses it.
    (void)yaml::read_events(block);
    std::vector<YAML::Node> documents;
    try {
        documents = YAML::LoadAll(std::string(block));
    } catch (const YAML::Exception& error) {
        throw Error(error.what());
    }
    // More than one document is refused, and an empty block with no documents yields the default
    // frontmatter.
    if (documents.size() > 1) {
        throw Error("deserializing from YAML containing more than one document is not supported");
    }
    ArticleFrontmatter frontmatter;
    if (documents.empty()) {
        return frontmatter;
    }
    const NullWords words(block);
    const auto& root = documents.front();
    // A root that is only an empty value yields the defaults; a bare null word as the root falls
    // through to the type error.
    if (root.IsNull() && !words.at(root)) {
        return frontmatter;
    }
    if (!root.IsMap()) {
        type_error(root, kind_of(root), "struct ArticleFrontmatter");
    }
    // Duplicates are checked only among known keys; other keys are skipped before the check.
    std::set<std::string> seen;
    for (const auto& entry : root) {
        if (!entry.first.IsScalar() || !is_field(entry.first.Scalar())) {
            continue;
        }
        const auto& key = entry.first.Scalar();
        if (!seen.insert(key).second) {
            throw Error(fmt::format("duplicate field `{}`", key));
        }
        set_field(frontmatter, words, key, entry.second);
    }
    return frontmatter;
}

}  // namespace

ArticleFrontmatter ArticleFrontmatter::from_article(const models::Article& article) {
    ArticleFrontmatter frontmatter;
    frontmatter.id = article.id;
    frontmatter.id_readable = article.idReadable;
    frontmatter.summary = article.summary;
    // A missing project or parent becomes the empty text.
    frontmatter.project = article.project ? article.project->shortName : "";
    frontmatter.parent = article.parentArticle ? article.parentArticle->id : "";
    for (const auto& tag : article.tags) {
        frontmatter.tags.push_back(tag.name);
    }
    frontmatter.updated = article.updated;
    // Stores the SHA-256 hex of the content.
    frontmatter.content_sha256 = sha256_hex(article.content);
    return frontmatter;
}

std::string write(const ArticleFrontmatter& frontmatter, std::string_view body) {
    const auto yaml = with_context("serialize frontmatter", [&] { return yaml_text(frontmatter); });
    std::string out;
    // The spare 16 bytes cover the two fences and the blank line, 9 characters.
    out.reserve(yaml.size() + body.size() + 16);
    out += "---\n";
    out += yaml;
    // The blank line after the closing fence is the one that split drops when reading.
    out += "---\n\n";
    out += body;
    return out;
}

ArticleFileText read(std::string_view text) {
    const auto [block, body] = split(text);
    auto frontmatter = with_context("parse YAML frontmatter", [block = block] { return parse_block(block); });
    // The body is copied out of the input, so the result does not depend on the input text staying
    // alive.
    return {std::move(frontmatter), std::string(body)};
}

}  // namespace quillet_client::article_file
