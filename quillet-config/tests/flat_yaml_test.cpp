/*
 * Tests read_mapping, which takes YAML text, a type name used in its messages and the set of
 * wanted keys, and returns the wanted keys' scalar values as strings. Keys that are not wanted are
 * skipped whatever shape their values have. Wanted keys must hold plain scalars inside a single
 * mapping document. Each bad input must produce a failure chain of exactly one message, and the
 * duplicate-key message names the line and column of the second key.
 */
#include "flat_yaml.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scoped_store.hpp"

namespace quillet_config::flat_yaml {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::failure_chain;

TEST(YamlMapping, ReadsWantedKeysAndSkipsTheRest) {
    // The complex key `? [complex, key]` and the nested flow value under `extra` are not wanted,
    // so neither may cause a failure. The alias resolves through its anchor, so `alias` yields the
    // anchored value.
    const auto values = read_mapping(
        "# comment\nurl: 'x'\nextra: {nested: [1, 2, {deep: y}]}\n? [complex, key]\n: ignored\n"
        "token: &t secret\nalias: *t\nempty:\nnull_value: ~\n",
        "struct Test", {"url", "token", "empty", "null_value", "alias"});
    EXPECT_EQ(values.at("url"), "x");
    EXPECT_EQ(values.at("token"), "secret");
    EXPECT_EQ(values.at("alias"), "secret");
    // A key with no value and a key with `~` both read as an empty string, not as an absent key.
    EXPECT_EQ(values.at("empty"), "");
    EXPECT_EQ(values.at("null_value"), "");
    // Keys that are not wanted never appear in the result.
    EXPECT_EQ(values.count("extra"), 0U);
}

TEST(YamlMapping, EmptyDocumentsAreEmptyMappings) {
    // A lone document marker, an explicit null document and a bare `~` all count as empty
    // mappings. Empty text is different: it fails, as the next test shows.
    for (const char* text : {"---\n", "--- ~\n", "~\n"}) {
        EXPECT_TRUE(read_mapping(text, "struct Test", {"url"}).empty()) << text;
    }
}

TEST(YamlMapping, UnknownKeysMayRepeat) {
    // Duplicates are an error only for wanted keys; the repeated `x` is skipped like any other key
    // that is not wanted.
    EXPECT_EQ(read_mapping("x: 1\nx: 2\nurl: u\n", "struct Test", {"url"}).at("url"), "u");
}

TEST(YamlMapping, RejectsWhatIsNotOneFlatMapping) {
    // Each row pairs a bad input with a substring of its single message. Empty or comment-only
    // text fails as an unfinished value. Malformed YAML fails even under an unwanted key, with a
    // yaml-cpp message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "EOF while parsing a value"},
        {"# only a comment\n", "EOF while parsing a value"},
        {"url: a\n---\nurl: b\n", "more than one document"},
        {"- a\n- b\n", "invalid type: sequence, expected struct Test"},
        {"just text\n", "invalid type: string, expected struct Test"},
        {"url: a\nurl: b\n", "duplicate field `url`"},
        {"url: [a]\n", "invalid type: sequence, expected a string"},
        {"url: {a: b}\n", "invalid type: map, expected a string"},
        {"other: [a\n", "yaml-cpp"},
        {"url: \"open\ntoken: t\n", "unterminated quoted scalar at line 1 column 6"},
        {"url: 'open\ntoken: t\n", "unterminated quoted scalar"},
    };
    for (const auto& [text, message] : cases) {
        const auto chain = failure_chain([&text = text] { (void)read_mapping(text, "struct Test", {"url"}); });
        // read_mapping puts no context of its own around the error, so the chain has a single
        // link.
        ASSERT_EQ(chain.size(), 1U) << text;
        EXPECT_THAT(chain[0], HasSubstr(message)) << text;
    }
}

TEST(YamlMapping, NamesThePositionOfAnError) {
    const auto chain = failure_chain([] { (void)read_mapping("a: 1\nurl: x\nurl: y\n", "struct Test", {"url"}); });
    ASSERT_EQ(chain.size(), 1U);
    // Line and column count from 1 and point at the second `url`, which is on the third line.
    EXPECT_THAT(chain[0], StartsWith("duplicate field `url` at line 3 column 1"));
}

}  // namespace
}  // namespace quillet_config::flat_yaml
