/*
 * Checks the typed readers of Matches: a missing required value, text stored for an id read as its
 * type, text that does not fit the type, and the sub-command errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {
namespace {

using ::testing::HasSubstr;

// A Matches with only its values filled in, one list of strings per id.
Matches level(std::map<std::string, std::vector<std::string>> values) {
    Matches matches;
    matches.values = std::move(values);
    return matches;
}

TEST(MatchesReading, AbsentRequiredValuesNameTheirId) {
    const Matches empty;
    // Each typed reader, flag and count included, throws a ReadError naming the id when nothing is
    // stored.
    const std::vector<std::pair<std::string, std::function<void()>>> readers = {
        {"issue_id", [&] { static_cast<void>(empty.text("issue_id")); }},
        {"json", [&] { static_cast<void>(empty.flag("json")); }},
        {"verbose", [&] { static_cast<void>(empty.count("verbose")); }},
        {"minutes", [&] { static_cast<void>(empty.u32("minutes")); }},
        {"minutes_per_day", [&] { static_cast<void>(empty.i64("minutes_per_day")); }},
        {"limit", [&] { static_cast<void>(empty.size("limit")); }},
    };
    for (const auto& [id, read] : readers) {
        SCOPED_TRACE(id);
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const ReadError& error) {
            EXPECT_EQ(std::string(error.what()), "the following required argument was not provided: " + id);
        }
    }
    // The optional readers give nullopt and list an empty vector instead of throwing.
    EXPECT_EQ(empty.optional_text("x"), std::nullopt);
    EXPECT_EQ(empty.optional_u32("x"), std::nullopt);
    EXPECT_TRUE(empty.list("x").empty());
}

TEST(MatchesReading, StoredTextIsReadAsTheDeclaredType) {
    // A leading '+' is accepted, 4294967295 is the u32 maximum, and "false" reads as a cleared
    // flag.
    const Matches matches = level({{"top", {"+30"}},
                                   {"max", {"4294967295"}},
                                   {"per_day", {"-60"}},
                                   {"limit", {"100"}},
                                   {"json", {"false"}},
                                   {"words", {"a", "b"}}});
    EXPECT_EQ(matches.u32("top"), 30u);
    EXPECT_EQ(matches.u32("max"), 4294967295u);
    EXPECT_EQ(matches.i64("per_day"), -60);
    EXPECT_EQ(matches.size("limit"), 100u);
    EXPECT_FALSE(matches.flag("json"));
    EXPECT_EQ(matches.list("words"), (std::vector<std::string>{"a", "b"}));
}

TEST(MatchesReading, AValueOfAnotherTypeIsAProgrammingError) {
    // Text that does not parse, 4294967296 one past the u32 maximum, and "yes" for a flag are
    // logic errors rather than ReadErrors.
    const Matches matches = level({{"top", {"ten"}}, {"big", {"4294967296"}}, {"json", {"yes"}}});
    EXPECT_THROW(static_cast<void>(matches.u32("top")), std::logic_error);
    EXPECT_THROW(static_cast<void>(matches.u32("big")), std::logic_error);
    try {
        static_cast<void>(matches.flag("json"));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("Mismatch between definition and access of `json`. "));
    }
}

TEST(MatchesReading, SubCommandErrorsCarryTheFixedMessages) {
    const Matches empty;
    // An empty Matches has no sub-command to give, so required_subcommand throws.
    try {
        static_cast<void>(empty.required_subcommand());
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_STREQ(error.what(), "a subcommand is required but one was not provided");
    }
    try {
        // unknown_subcommand throws, with the name quoted in its message.
        Matches::unknown_subcommand("frobnicate");
    } catch (const ReadError& error) {
        EXPECT_STREQ(error.what(), "the subcommand 'frobnicate' wasn't recognized");
    }
}

}  // namespace
}  // namespace qlt::cli
