/*
 * Runs the qlt binary with only a temporary home's environment and checks help, version and
 * usage-error behaviour: which stream the text goes to, its opening lines and the exit status.
 * That status is 0 for requested help or version and 2 for a missing command or a usage error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class CliTest : public ::testing::Test {
protected:
    // Runs qlt with only the temporary home's environment; no tracker exists, so these commands
    // must not need one.
    [[nodiscard]] RunResult qlt(const std::vector<std::string>& args) const {
        RunOptions options;
        options.env = home.env();
        return run_qlt(args, options);
    }

    TempHome home;
};

TEST_F(CliTest, HelpGoesToStandardOutputWithStatusZero) {
    const RunResult root = qlt({"--help"});
    EXPECT_EQ(root.status, 0);
    EXPECT_EQ(root.err, "");
    EXPECT_THAT(root.out, StartsWith("Command-line interface for YouTrack\n\nUsage: qlt [OPTIONS] <COMMAND>\n"));
    for (const char* command : {"auth", "list", "board", "sprint", "issue", "config", "work", "user", "project",
                                "article", "open", "search", "completions", "version", "help"}) {
        // Each command must appear as an indented entry of the command list, followed by a space.
        EXPECT_THAT(root.out, HasSubstr("\n  " + std::string(command) + " "));
    }

    const RunResult list = qlt({"help", "list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, "");
    EXPECT_THAT(list.out, StartsWith("List issues with optional filters\n\nUsage: qlt list [OPTIONS]\n"));
    EXPECT_THAT(list.out, HasSubstr("--group-by <GROUP_BY>"));
}

TEST_F(CliTest, VersionPrintsTheBannerLine) {
    const RunResult version = qlt({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    // regex_match requires the whole output, trailing newline included, to fit: the version, a
    // 12-character lowercase hex string and a UTC timestamp to the second.
    const std::regex banner(R"(qlt 0\.6\.0 \([0-9a-f]{12}, built \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\)\n)");
    EXPECT_TRUE(std::regex_match(version.out, banner)) << version.out;
    // `version` and `version show` print the same line.
    EXPECT_EQ(qlt({"version"}).out, version.out);
    EXPECT_EQ(qlt({"version", "show"}).out, version.out);
}

TEST_F(CliTest, AGroupWithoutAnyArgumentPrintsItsHelpOnStandardErrorWithStatusTwo) {
    const RunResult root = qlt({});
    EXPECT_EQ(root.status, 2);
    EXPECT_EQ(root.out, "");
    EXPECT_THAT(root.err, HasSubstr("Usage: qlt [OPTIONS] <COMMAND>"));

    const RunResult board = qlt({"board"});
    EXPECT_EQ(board.status, 2);
    EXPECT_EQ(board.out, "");
    EXPECT_THAT(board.err, StartsWith("Manage agile boards\n\nUsage: qlt board [OPTIONS] <COMMAND>\n"));
    EXPECT_THAT(board.err, HasSubstr("  list  List agile boards"));
}

TEST_F(CliTest, AUsageErrorNamesTheProblemAndRunsNothing) {
    // --query and --sprint conflict, so the parser must reject the pair with status 2 and leave
    // stdout empty.
    const RunResult conflict = qlt({"list", "--query", "x", "--sprint", "S"});
    EXPECT_EQ(conflict.status, 2);
    EXPECT_EQ(conflict.out, "");
    EXPECT_THAT(conflict.err, StartsWith("error: the argument '--query <QUERY>' cannot be used with '--sprint <SPRINT>'"));
    EXPECT_THAT(conflict.err, HasSubstr("Usage: qlt list [OPTIONS]"));
}

}  // namespace
}  // namespace qlt::testing
