/*
 * Checks the YAML helpers the configuration code relies on: that quote_scalar writes every value
 * so that read_events gives it back byte for byte, and what read_events reports for styles, tags,
 * anchors and positions. It also checks that duplicate keys and several documents pass through
 * unchanged, and that unterminated quoted scalars and stray commas are refused with their line and
 * column. read_back wraps a written scalar as the value of a one-key mapping and returns the value
 * the reader saw.
 */
#include "quillet_client/yaml.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "failure_chain.hpp"
#include "quillet_client/error.hpp"

namespace quillet_client::yaml {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using quillet_client::testing::failure_chain;

// The value of `v: <written>` as a reader sees it.
std::string read_back(const std::string& written) {
    // "v: X\n" gives document_start, mapping_start, key scalar, value scalar, mapping_end and
    // document_end, so index 3 is the value.
    const auto events = read_events("v: " + written + "\n");
    // EXPECT lets the other cases run; at(3) then throws instead of reading past the end when
    // fewer events came back.
    EXPECT_EQ(events.size(), 6U) << written;
    return events.at(3).value;
}

TEST(YamlScalar, WritesEachValueSoItReadsBackUnchanged) {
    // Each case pairs a value with its exact written form. Text that could read as another type or
    // as YAML syntax is single-quoted, an inner quote doubled. This covers empty text, numbers,
    // booleans, null words, indicators, surrounding spaces and non-ASCII text. Line breaks, tabs,
    // control characters, line separators and noncharacters need the double-quoted form with
    // escapes. "it's" stays plain because an inner apostrophe is harmless.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://acme.youtrack.cloud/", "https://acme.youtrack.cloud/"},
        {"perm:dGVzdA==.NDQtMQ==.abc", "perm:dGVzdA==.NDQtMQ==.abc"},
        {"Sprint 12", "Sprint 12"},
        {"", "''"},
        {"123", "'123'"},
        {"0x1F", "'0x1F'"},
        {"1e3", "'1e3'"},
        {".inf", "'.inf'"},
        {"true", "'true'"},
        {"Yes", "'Yes'"},
        {"off", "'off'"},
        {"null", "'null'"},
        {"~", "'~'"},
        {"-", "'-'"},
        {"- item", "'- item'"},
        {"key: value", "'key: value'"},
        {"a #comment", "'a #comment'"},
        {"ends:", "'ends:'"},
        {" padded ", "' padded '"},
        {"it's", "it's"},
        {"'quoted", "'''quoted'"},
        {"*alias", "'*alias'"},
        {"&anchor", "'&anchor'"},
        {"!tag", "'!tag'"},
        {"{a}", "'{a}'"},
        {"[a]", "'[a]'"},
        {"%x", "'%x'"},
        {"@x", "'@x'"},
        {"`x", "'`x'"},
        {"\"q\"", "'\"q\"'"},
        {"---", "'---'"},
        {"caf\xC3\xA9", "'caf\xC3\xA9'"},
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\\there\""},
        {"back\\slash\x01", "\"back\\\\slash\\x01\""},
        {"next\xC2\x85line", "\"next\\u0085line\""},
        {"sep\xE2\x80\xA8", "\"sep\\u2028\""},
        {"csi\xC2\x9B \xC2\x80\xC2\x9F", "\"csi\\u009B \\u0080\\u009F\""},
        {"non\xEF\xBF\xBE\xEF\xBF\xBF", "\"non\\uFFFE\\uFFFF\""},
        {"kept\xC2\xA0\xC2\xA9\xEF\xBF\xBD", "'kept\xC2\xA0\xC2\xA9\xEF\xBF\xBD'"},
    };
    // Both the exact text and the round trip are checked, so a quoting change that still reads
    // back must also update the table.
    for (const auto& [value, written] : cases) {
        EXPECT_EQ(quote_scalar(value), written) << value;
        EXPECT_EQ(read_back(quote_scalar(value)), value) << written;
    }
}

TEST(YamlScalar, RefusesTextThatIsNotUtf8) {
    // 0xFF never occurs in UTF-8; the chain must hold exactly this one message.
    EXPECT_THAT(failure_chain([] { (void)quote_scalar("\xFF"); }), ElementsAre("value is not valid UTF-8"));
}

TEST(YamlEvents, TellScalarStylesTagsAndPositions) {
    // Values a to f are checked one by one below; g and h are only checked for their event kinds
    // and anchor.
    const auto events = read_events("a: plain\nb: 'single'\nc: \"double\"\nd: |\n  block\ne: !!str 12\nf:\ng: &k v\nh: [x, *k]\n");
    struct Expected {
        std::string value;
        bool plain;
        bool null_value;
        std::string tag;
        int line;
        int column;
    };
    const std::vector<Expected> values = {
        {"plain", true, false, "", 1, 4},   {"single", false, false, "", 2, 4},
        {"double", false, false, "", 3, 4}, {"block\n", false, false, "", 4, 4},
        {"12", true, false, "tag:yaml.org,2002:str", 6, 4}, {"", true, true, "", 8, 1},
    };
    // document, mapping, then key and value pairs
    ASSERT_GE(events.size(), 2 + 2 * values.size());
    EXPECT_EQ(events[0].kind, EventKind::document_start);
    EXPECT_EQ(events[1].kind, EventKind::mapping_start);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Entry i's key is at 2 + 2i, its value right after.
        const Event& value = events[2 + 2 * i + 1];
        EXPECT_EQ(value.kind, EventKind::scalar) << i;
        EXPECT_EQ(value.value, values[i].value) << i;
        EXPECT_EQ(value.plain, values[i].plain) << i;
        EXPECT_EQ(value.null_value, values[i].null_value) << i;
        EXPECT_EQ(value.tag, values[i].tag) << i;
        EXPECT_EQ(value.mark.line, values[i].line) << i;
        EXPECT_EQ(value.mark.column, values[i].column) << i;
    }
    // After the six checked pairs come g's key and anchored value, then h's key and its flow
    // sequence with the alias.
    std::vector<EventKind> rest;
    for (std::size_t i = 2 + 2 * values.size(); i < events.size(); ++i) {
        rest.push_back(events[i].kind);
    }
    EXPECT_THAT(rest, ElementsAre(EventKind::scalar, EventKind::scalar, EventKind::scalar, EventKind::sequence_start,
                                  EventKind::scalar, EventKind::alias, EventKind::sequence_end, EventKind::mapping_end,
                                  EventKind::document_end));
    // Index of g's value "v"; four events later come h's key, the sequence start, x and then the
    // alias, which must carry the same nonzero anchor id.
    const std::size_t anchored = 2 + 2 * values.size() + 1;
    EXPECT_NE(events[anchored].anchor, 0U);
    EXPECT_EQ(events[anchored + 4].anchor, events[anchored].anchor);
}

TEST(YamlEvents, KeepDuplicateKeysAndDocuments) {
    // read_events keeps repeated keys; flat_yaml's reader is where a repeated wanted key is
    // refused.
    const auto events = read_events("k: 1\nk: 2\n---\nx\n");
    std::size_t documents = 0;
    std::size_t keys = 0;
    for (const Event& event : events) {
        documents += event.kind == EventKind::document_start ? 1 : 0;
        keys += event.kind == EventKind::scalar && event.value == "k" ? 1 : 0;
    }
    EXPECT_EQ(documents, 2U);
    EXPECT_EQ(keys, 2U);
    // Empty and comment-only text give no events at all, not an empty document.
    EXPECT_TRUE(read_events("").empty());
    EXPECT_TRUE(read_events("# only a comment\n").empty());
}

TEST(YamlEvents, RefuseQuotedScalarsLeftOpen) {
    // The YAML library alone reads the rest of the file into such a scalar.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"url: \"open\ntoken: t\n", "unterminated quoted scalar at line 1 column 6"},
        {"url: 'it''s open\ntoken: t\n", "unterminated quoted scalar at line 1 column 6"},
        {"a: x\nb: !!str &n \"open\\\"\n", "unterminated quoted scalar at line 2 column 4"},
        {"url: 'open", "yaml-cpp"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_THAT(failure_chain([&text = text] { (void)read_events(text); }), ElementsAre(HasSubstr(message))) << text;
    }
    // Closed ones, with escaped quotes and over several lines, are fine.
    const auto events = read_events("a: \"x\\\"y\"\nb: 'it''s'\nc: \"two\n  lines\"\n");
    ASSERT_EQ(events.size(), 10U);
    EXPECT_EQ(events[3].value, "x\"y");
    EXPECT_EQ(events[5].value, "it's");
    EXPECT_EQ(events[7].value, "two lines");
}

TEST(YamlEvents, RefuseAStrayCommaTheLibraryWouldReadForever) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {",", "unreadable YAML at line 1 column 1"},
        {"[a],", "unreadable YAML at line 1 column 4"},
        {"- a\n,", "unreadable YAML at line 2 column 1"},
        {"---\n,\x0e\n---\n", "unreadable YAML at line 2 column 1"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_THAT(failure_chain([&text = text] { (void)read_events(text); }), ElementsAre(HasSubstr(message))) << text;
    }
    // A comma continuing a plain scalar on the next line is accepted; index 1 is the root scalar,
    // folded to "a ,".
    EXPECT_EQ(read_events("a\n,").at(1).value, "a ,");
}

}  // namespace
}  // namespace quillet_client::yaml
