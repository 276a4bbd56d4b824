/*
 * Checks the user command group's grammar: the defaults of `user list`, the bounds of `--top`, the
 * records that `me` and `show` produce, and the usage errors for malformed lines. Each table case
 * is traced with its joined words, so a failure names its input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

TEST(UserGrammar, ListDefaultsTopTo50AndKeepsAnEmptyQuery) {
    const std::vector<std::pair<Words, UserListArgs>> cases = {
        {{"user", "list"}, {std::nullopt, 50, false}},
        {{"user", "list", "--top", "0"}, {std::nullopt, 0, false}},
        {{"user", "list", "--top=4294967295", "--json"}, {std::nullopt, 4294967295U, true}},
        {{"user", "list", "--query", ""}, {"", 50, false}},
        {{"user", "list", "--query=-ann"}, {"-ann", 50, false}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(user<UserCommands::List>(words).args, expected);
    }
}

TEST(UserGrammar, MeAndShowRecords) {
    EXPECT_TRUE(user<UserCommands::Me>({"user", "me", "--json"}).args.json);
    EXPECT_FALSE(user<UserCommands::Me>({"user", "me"}).args.json);
    EXPECT_EQ(user<UserCommands::Show>({"user", "show", "ann"}).args, (UserShowArgs{"ann", false}));
}

TEST(UserGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"user", "show"}, "<LOGIN>"},
        {{"user", "show", "a", "b"}, "'b'"},
        {{"user", "list", "--top", "-1"}, "--top"},
        {{"user", "list", "--top", "4294967296"}, "4294967295"},
        {{"user", "list", "--top", "1", "--top", "2"}, "--top"},
        {{"user", "me", "ann"}, "'ann'"},
        {{"user", "whoami"}, "whoami"},
    });
    EXPECT_THAT(rejected({"user"}).err, ::testing::ContainsRegex("me .*\n.*list .*\n.*show .*\n"));
}

}  // namespace
}  // namespace qlt::cli
