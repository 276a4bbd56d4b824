/*
 * Checks the grammar of the project command group. Each line is parsed through the project helper
 * and compared field by field with the expected arguments record. vcs reaches one level deeper
 * into the nested vcs group. Malformed lines go through expect_usage_errors, each with a fragment
 * its message must contain, and bare groups are checked for the command list in their help.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// Parses a "project vcs" line and unpacks the nested subcommand. std::get throws
// bad_variant_access when the line parsed to a different subcommand, which fails the test.
template <class Sub>
Sub vcs(const Words& words) {
    return std::get<Sub>(project<ProjectCommands::Vcs>(words).command.command);
}

TEST(ProjectGrammar, TopLevelRecords) {
    EXPECT_EQ(project<ProjectCommands::List>({"project", "list", "--json"}).args, ProjectListArgs{true});
    EXPECT_EQ(project<ProjectCommands::Show>({"project", "show", "PRJ"}).args,
              (ProjectShowArgs{"PRJ", false}));
    EXPECT_EQ(project<ProjectCommands::States>({"project", "states", "PRJ", "--json"}).args,
              (ProjectStatesArgs{"PRJ", true}));
}

// --enabled takes an explicit true or false, separate or joined with "=". Leaving it out yields
// nullopt, which is distinct from false, so an update can leave the setting untouched.
TEST(ProjectGrammar, VcsUpdateReadsEnabledAsAnOptionalBoolean) {
    const std::vector<std::pair<Words, ProjectVcsUpdateArgs>> cases = {
        {{"project", "vcs", "update", "PRJ", "42"},
         {"PRJ", "42", std::nullopt, std::nullopt, std::nullopt, false}},
        {{"project", "vcs", "update", "PRJ", "42", "--enabled", "false"},
         {"PRJ", "42", false, std::nullopt, std::nullopt, false}},
        {{"project", "vcs", "update", "PRJ", "42", "--enabled=true", "--path", "o/r", "--json"},
         {"PRJ", "42", true, "o/r", std::nullopt, true}},
        {{"project", "vcs", "update", "PRJ", "42", "--branch-spec", "+:refs/heads/*"},
         {"PRJ", "42", std::nullopt, std::nullopt, "+:refs/heads/*", false}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(vcs<ProjectVcsCommands::Update>(words).args, expected);
    }
}

// --disabled is accepted before the positional project name. An empty --path is a valid value, and
// the options left out come back as nullopt or false.
TEST(ProjectGrammar, VcsRecords) {
    EXPECT_EQ(vcs<ProjectVcsCommands::Add>(
                  {"project", "vcs", "add", "PRJ", "--server", "https://git.test", "--path", "o/r"})
                  .args,
              (ProjectVcsAddArgs{"PRJ", "https://git.test", "o/r", std::nullopt, false, false}));
    EXPECT_EQ(vcs<ProjectVcsCommands::Add>({"project", "vcs", "add", "--disabled", "PRJ", "--server",
                                            "s", "--path", "", "--branch-spec", "+:refs/heads/*"})
                  .args,
              (ProjectVcsAddArgs{"PRJ", "s", "", "+:refs/heads/*", true, false}));
    EXPECT_EQ(vcs<ProjectVcsCommands::List>({"project", "vcs", "list", "PRJ", "--enabled-only", "--json"})
                  .args,
              (ProjectVcsListArgs{"PRJ", true, true}));
    EXPECT_EQ(vcs<ProjectVcsCommands::Show>({"project", "vcs", "show", "PRJ", "42"}).args,
              (ProjectVcsShowArgs{"PRJ", "42", false}));
    EXPECT_EQ(vcs<ProjectVcsCommands::Delete>({"project", "vcs", "delete", "PRJ", "42", "--json"}).args,
              (ProjectVcsDeleteArgs{"PRJ", "42", true}));
}

// true and false are matched case-sensitively, so "TRUE" and "yes" both list the allowed values.
// delete takes no --yes, and a second id is refused by name.
TEST(ProjectGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"project", "show"}, "<SHORT_NAME>"},
        {{"project", "list", "PRJ"}, "'PRJ'"},
        {{"project", "vcs", "add", "PRJ", "--server", "s"}, "--path <PATH>"},
        {{"project", "vcs", "add", "PRJ", "--path", "p"}, "--server <SERVER>"},
        {{"project", "vcs", "update", "PRJ", "42", "--enabled", "yes"}, "true, false"},
        {{"project", "vcs", "update", "PRJ", "42", "--enabled", "TRUE"}, "true, false"},
        {{"project", "vcs", "update", "PRJ", "42", "--enabled"}, "--enabled"},
        {{"project", "vcs", "list", "PRJ", "--enabled-only", "--enabled-only"}, "--enabled-only"},
        {{"project", "vcs", "delete", "PRJ"}, "<ID>"},
        {{"project", "vcs", "delete", "PRJ", "42", "43"}, "'43'"},
        {{"project", "vcs", "delete", "PRJ", "42", "--yes"}, "--yes"},
        {{"project", "vcs", "rename"}, "rename"},
    });
}

// The regular expressions check that the subcommands are listed in their declared order. A bare
// vcs group ends with status 2.
TEST(ProjectGrammar, BareGroupsShowTheirHelp) {
    EXPECT_THAT(rejected({"project"}).err,
                ::testing::ContainsRegex("list .*\n.*show .*\n.*states .*\n.*vcs .*\n"));
    const ParseExit vcs_exit = rejected({"project", "vcs"});
    EXPECT_EQ(vcs_exit.status, 2);
    EXPECT_THAT(vcs_exit.err,
                ::testing::ContainsRegex("list .*\n.*show .*\n.*add .*\n.*update .*\n.*delete .*\n"));
}

}  // namespace
}  // namespace qlt::cli
