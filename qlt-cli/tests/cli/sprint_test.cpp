/*
 * Checks how the sprint command group parses its words into argument records, using the
 * `sprint<...>` and `rejected` helpers together with `expect_usage_errors`. Valid lines are
 * compared field by field against expected records. Malformed lines must fail with a usage message
 * that contains a given fragment. A bare `sprint` must list its subcommands in a fixed order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

TEST(SprintGrammar, ListAndCurrentTakeAnOptionalBoard) {
    EXPECT_EQ(sprint<SprintCommands::List>({"sprint", "list"}).args, (SprintListArgs{std::nullopt, false}));
    // An explicitly empty `--board` value yields an empty string, not nullopt, so it stays
    // distinct from an absent flag.
    EXPECT_EQ(sprint<SprintCommands::List>({"sprint", "list", "--board", ""}).args,
              (SprintListArgs{"", false}));
    EXPECT_EQ(sprint<SprintCommands::Current>({"sprint", "current", "--json", "--board=Team A"}).args,
              (SprintCurrentArgs{"Team A", true}));
}

TEST(SprintGrammar, CreateAndUpdateLeaveDatesToTheHandler) {
    // The start text is stored verbatim even though it is not a valid calendar value: the grammar
    // does no date checking and leaves that to the handler.
    EXPECT_EQ(sprint<SprintCommands::Create>({"sprint", "create", "--name", "S7", "--start", "2026-13-45"}).args,
              (SprintCreateArgs{std::nullopt, "S7", "2026-13-45", std::nullopt, false}));
    EXPECT_EQ(sprint<SprintCommands::Update>({"sprint", "update", "S7"}).args,
              (SprintUpdateArgs{"S7", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false}));
    // Options may come before or after the positional, so "Sprint 7" is still taken as the sprint
    // even after `--name S8`.
    EXPECT_EQ(sprint<SprintCommands::Update>({"sprint", "update", "--name", "S8", "Sprint 7", "--board", "B",
                                              "--finish", "2026-02-01", "--json"})
                  .args,
              (SprintUpdateArgs{"Sprint 7", "B", "S8", std::nullopt, "2026-02-01", true}));
}

TEST(SprintGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"sprint", "create", "--board", "Team"}, "--name <NAME>"},
        {{"sprint", "update"}, "<SPRINT>"},
        {{"sprint", "update", "S7", "extra"}, "'extra'"},
        {{"sprint", "list", "--board", "A", "--board", "B"}, "--board"},
        {{"sprint", "cur"}, "cur"},
        {{"sprint", "list", "--boa", "X"}, "--boa"},
        {{"sprint", "current", "--name", "X"}, "--name"},
    });
    // The regex requires the four subcommand names on successive lines, in exactly this order.
    EXPECT_THAT(rejected({"sprint"}).err,
                ::testing::ContainsRegex("list .*\n.*current .*\n.*create .*\n.*update .*\n"));
}

}  // namespace
}  // namespace qlt::cli
