/*
 * Checks the work command group's grammar: how `add` collects its trailing description words,
 * which minute texts parse as an unsigned 32-bit count, and the records that `check`, `list` and
 * `delete` produce. It also checks the usage errors for malformed lines. Rejections go through
 * `rejected`, whose status is 2 for these lines, and through `expect_usage_errors`, which matches
 * a fragment of the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

TEST(WorkGrammar, AddKeepsEveryDescriptionWordInOrder) {
    const std::vector<std::pair<Words, WorkAddArgs>> cases = {
        {{"work", "add", "ABC-1", "30", "Fixed", "flaky", "test"},
         {"ABC-1", 30, {"Fixed", "flaky", "test"}, false}},
        {{"work", "add", "ABC-1", "30", "Fixed flaky test"}, {"ABC-1", 30, {"Fixed flaky test"}, false}},
        {{"work", "add", "--json", "ABC-1", "30", "a", "b"}, {"ABC-1", 30, {"a", "b"}, true}},
        {{"work", "add", "ABC-1", "30", "a", "b", "--json"}, {"ABC-1", 30, {"a", "b"}, true}},
        {{"work", "add", "ABC-1", "30", "--", "-x", "--json"}, {"ABC-1", 30, {"-x", "--json"}, false}},
        {{"work", "add", "ABC-1", "30", "a,b"}, {"ABC-1", 30, {"a,b"}, false}},
        {{"work", "add", "ABC-1", "30", ""}, {"ABC-1", 30, {""}, false}},
        {{"work", "add", "ABC-1", "30", "-"}, {"ABC-1", 30, {"-"}, false}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(work<WorkCommands::Add>(words).args, expected);
    }
}

TEST(WorkGrammar, MinutesAcceptTheWholeUnsigned32BitRange) {
    const std::vector<std::pair<std::string, std::uint32_t>> accepted = {
        {"0", 0}, {"+30", 30}, {"4294967295", 4294967295U}};
    for (const auto& [text, minutes] : accepted) {
        SCOPED_TRACE(text);
        EXPECT_EQ(work<WorkCommands::Add>({"work", "add", "A-1", text, "x"}).args.minutes, minutes);
    }
    // Overflow by one, fractions, unit suffixes, negatives and the empty string all fail with exit
    // status 2.
    for (const std::string text : {"4294967296", "1.5", "30m", "-5", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rejected({"work", "add", "A-1", text, "x"}).status, 2);
    }
}

TEST(WorkGrammar, CheckListAndDeleteRecords) {
    EXPECT_EQ(work<WorkCommands::Check>({"work", "check"}).args, (WorkCheckArgs{std::nullopt, false}));
    // The date text passes through unchecked; validating it is left to the handler.
    EXPECT_EQ(work<WorkCommands::Check>({"work", "check", "--date", "2025-13-40", "--json"}).args,
              (WorkCheckArgs{"2025-13-40", true}));
    EXPECT_EQ(work<WorkCommands::List>({"work", "list", "ABC-1"}).args, (WorkListArgs{"ABC-1", false}));
    // The short and long confirm flags, before or after the positionals, all give the same record.
    for (const Words& words : {Words{"work", "delete", "ABC-1", "7-1", "-y"},
                               Words{"work", "delete", "-y", "ABC-1", "7-1"},
                               Words{"work", "delete", "ABC-1", "7-1", "--yes"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(work<WorkCommands::Delete>(words).args, (WorkDeleteArgs{"ABC-1", "7-1", true, false}));
    }
    EXPECT_EQ(work<WorkCommands::Delete>({"work", "delete", "A", "W", "--json"}).args,
              (WorkDeleteArgs{"A", "W", false, true}));
}

TEST(WorkGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"work", "add", "ABC-1", "30"}, "<DESCRIPTION>..."},
        {{"work", "add", "ABC-1", "30", "-x"}, "-x"},
        {{"work", "add"}, "<ISSUE_ID>"},
        {{"work", "delete", "ABC-1", "7-1", "-y", "--yes"}, "--yes"},
        {{"work", "delete", "ABC-1"}, "<WORK_ID>"},
        {{"work", "delete", "A", "W", "extra"}, "'extra'"},
        {{"work", "check", "today"}, "'today'"},
        {{"work", "check", "--date"}, "--date"},
        {{"work", "list", "A", "B"}, "'B'"},
        {{"work", "list", "A", "--yes"}, "--yes"},
    });
}

TEST(WorkGrammar, BareGroupShowsItsSubCommandsInOrder) {
    const ParseExit exit = rejected({"work"});
    EXPECT_EQ(exit.status, 2);
    // The regex pins the order of the help listing: add, check, list, delete.
    EXPECT_THAT(exit.err, ::testing::ContainsRegex("add .*\n.*check .*\n.*list .*\n.*delete .*\n"));
}

}  // namespace
}  // namespace qlt::cli
