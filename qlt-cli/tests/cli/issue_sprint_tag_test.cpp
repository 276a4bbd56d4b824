/*
 * Checks the issue sprint and issue tag sub-groups, which sit one level below the issue group, and
 * the lines they reject.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// Picks the third level: sub_of yields the issue sub-command Group, whose command member holds the
// variant from which Sub is taken.
template <class Group, class Sub>
Sub nested(const Words& words) {
    return std::get<Sub>(testing::sub_of<Commands::Issue, Group>(words).command.command);
}

// Ids keep their order, a comma-joined word stays one id, and an empty --board value gives an
// empty board rather than none.
TEST(IssueSprintGrammar, SetKeepsEveryIdInOrder) {
    using Set = IssueSprintCommands::Set;
    const std::vector<std::pair<Words, IssueSprintSetArgs>> cases = {
        {{"issue", "sprint", "set", "ABC-1", "ABC-2", "ABC-7", "--sprint", "Sprint 12"},
         {{"ABC-1", "ABC-2", "ABC-7"}, std::nullopt, "Sprint 12", false}},
        {{"issue", "sprint", "set", "ABC-1,ABC-2"}, {{"ABC-1,ABC-2"}, std::nullopt, std::nullopt, false}},
        {{"issue", "sprint", "set", "--board", "", "A-1", "--json"}, {{"A-1"}, "", std::nullopt, true}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ((nested<IssueCommands::Sprint, Set>(words).args), expected);
    }
    // show takes a single id.
    EXPECT_EQ((nested<IssueCommands::Sprint, IssueSprintCommands::Show>({"issue", "sprint", "show", "A-1"}).args),
              (IssueSprintShowArgs{"A-1", false}));
}

// The id and then the tag are positionals; --json may come first or last.
TEST(IssueTagGrammar, IssueIdThenTagWithFlagsAnywhere) {
    EXPECT_EQ((nested<IssueCommands::Tag, IssueTagCommands::Add>({"issue", "tag", "add", "ABC-1", "needs review"}).args),
              (IssueTagAddArgs{"ABC-1", "needs review", false}));
    for (const Words& words : {Words{"issue", "tag", "remove", "ABC-1", "urgent", "--json"},
                               Words{"issue", "tag", "remove", "--json", "ABC-1", "urgent"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ((nested<IssueCommands::Tag, IssueTagCommands::Remove>(words).args),
                  (IssueTagRemoveArgs{"ABC-1", "urgent", true}));
    }
}

// Extra positionals, a repeated --sprint and the unknown `list` are refused.
TEST(IssueSprintTagGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"issue", "sprint", "set", "--board", "Main"}, "<ISSUE_IDS>..."},
        {{"issue", "sprint", "show"}, "<ISSUE_ID>"},
        {{"issue", "sprint", "show", "ABC-1", "ABC-2"}, "'ABC-2'"},
        {{"issue", "sprint", "set", "A-1", "--sprint", "a", "--sprint", "b"}, "--sprint"},
        {{"issue", "tag", "add", "ABC-1"}, "<TAG>"},
        {{"issue", "tag", "add", "ABC-1", "a", "b"}, "'b'"},
        {{"issue", "tag", "list"}, "list"},
    });
    // Bare sub-groups are rejected with their sub-commands listed in order: show then set, and add
    // then remove.
    EXPECT_THAT(rejected({"issue", "sprint"}).err, ::testing::ContainsRegex("show .*\n.*set .*\n"));
    EXPECT_THAT(rejected({"issue", "tag"}).err, ::testing::ContainsRegex("add .*\n.*remove .*\n"));
}

}  // namespace
}  // namespace qlt::cli
