/*
 * Runs the qlt binary with help requests and malformed command lines, then checks exit status,
 * which stream the text lands on, and fixed fragments of that text. Help asked for with `--help`
 * or `help` must exit 0 on standard output with nothing on standard error. A bare group or a
 * missing required argument must exit 2 with usage on standard error and nothing on standard
 * output. Most cases go through `run_in_wide_terminal`, so fragments are matched as unbroken
 * lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_runner.hpp"

namespace qlt::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// Help wraps to the terminal: a wide one keeps each text on one line, as the fragments are.
RunResult run_in_wide_terminal(const std::vector<std::string>& args) {
    RunOptions options;
    options.terminal_width = 250;
    return run_qlt(args, options);
}

// `args` are passed to qlt unchanged; each entry of `fragments` only has to appear somewhere in
// standard output, in any order.
struct HelpCase {
    std::vector<std::string> args;
    std::vector<std::string> fragments;
};

TEST(GroupHelp, HelpOfGroupsAndSubCommandsGoesToStandardOutput) {
    const std::vector<HelpCase> cases = {
        {{"auth", "--help"},
         {"Authenticate against a YouTrack instance", "Usage: qlt auth [OPTIONS] <COMMAND>",
          "Log in to a YouTrack instance and persist the credentials",
          "Verify the active token by GET /api/users/me (prints the authenticated user)"}},
        {{"auth", "login", "--help"}, {"--base-url <BASE_URL>", "Base URL of the YouTrack instance (e.g. "}},
        {{"work", "add", "--help"},
         {"Usage: qlt work add [OPTIONS] <ISSUE_ID> <MINUTES> <DESCRIPTION>...",
          "Emit a JSON envelope describing the action instead of a status line"}},
        {{"user", "list", "--help"}, {"--top <TOP>", "Maximum number of users to return", "50"}},
        {{"project", "vcs", "update", "--help"},
         {"--enabled <ENABLED>", "Toggle whether the processor is enabled", "true, false"}},
        {{"issue", "timeline", "--help"},
         {"-q, --query <QUERY>", "[ISSUE_IDS]...", "Start date", "parent for", "480"}},
        {{"issue", "history", "--help"}, {"--category <CATEGORIES>", "--limit <LIMIT>", "100"}},
        {{"help", "issue", "create"}, {"Create a new issue", "--type <ISSUE_TYPE>", "--description-file"}},
        {{"article", "list", "--help"}, {"-q, --query <QUERY>", "Return at most this many articles"}},
    };
    for (const auto& [args, fragments] : cases) {
        // The trace joins the first and last argument only, so `help issue create` shows as "help
        // create".
        SCOPED_TRACE(args.front() + " " + args.back());
        const RunResult result = run_in_wide_terminal(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        for (const auto& fragment : fragments) EXPECT_THAT(result.out, HasSubstr(fragment));
    }
}

TEST(GroupHelp, IssueHelpShowsTheTimelineAlias) {
    const RunResult result = run_in_wide_terminal({"issue", "--help"});
    EXPECT_EQ(result.status, 0);
    // `[^\n]*` requires the `gantt` alias on the same line as the timeline summary, which holds
    // only because the terminal is wide.
    EXPECT_THAT(result.out, ContainsRegex("timeline +Compute a Gantt/timeline model[^\n]*gantt"));
}

// `-q` belongs to `--query` in timeline help, so `--quiet` must be listed without its short name.
TEST(GroupHelp, ShadowedQuietShowsOnlyItsLongNameInTimelineHelp) {
    const RunResult result = run_qlt({"issue", "timeline", "--help"});
    EXPECT_THAT(result.out, Not(HasSubstr("-q, --quiet")));
    EXPECT_THAT(result.out, HasSubstr("--quiet"));
}

TEST(GroupHelp, BareGroupPrintsItsHelpOnStandardErrorWithStatus2) {
    // Each group is run with no sub-command; status 2 and an empty standard output separate this
    // from an explicit `--help`.
    for (const std::string group : {"auth", "work", "user", "project", "issue", "sprint", "article"}) {
        SCOPED_TRACE(group);
        const RunResult result = run_qlt({group});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr("Usage: qlt " + group + " [OPTIONS] <COMMAND>"));
        EXPECT_THAT(result.err, HasSubstr("Commands:"));
    }
}

TEST(GroupHelp, EnvironmentFallbackTurnsTheBareGroupIntoAMissingSubCommand) {
    RunOptions options;
    // With this variable set, the same bare `sprint` must fail on its missing sub-command without
    // listing the group's commands.
    options.env["QUILLET_INSTANCE"] = "work";
    const RunResult result = run_qlt({"sprint"}, options);
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("subcommand"));
    EXPECT_THAT(result.err, Not(HasSubstr("Commands:")));
}

TEST(GroupHelp, UsageErrorNamesTheMissingArgumentAndRunsNothing) {
    // `--project` is left out; an empty standard output shows the command did not run.
    const RunResult result = run_qlt({"issue", "create", "--summary", "Fix"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("--project <PROJECT>"));
    EXPECT_THAT(result.err, HasSubstr("Usage: qlt issue create"));
}

}  // namespace
}  // namespace qlt::testing
