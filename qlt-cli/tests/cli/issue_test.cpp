/*
 * Checks the issue group's own sub-commands: the create, update, comment, history, delete and
 * inspect records, their conflicts and usage errors, and the listing a bare `issue` prints.
 * Records are compared whole against aggregates in field order. Rejected lines go through
 * expect_usage_errors, which checks status 2, empty standard output and a fragment of the error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// An empty --summary is kept as an empty string, and --assignee `me` is stored as given.
TEST(IssueGrammar, CreateAndUpdateRecords) {
    EXPECT_EQ(issue<IssueCommands::Create>({"issue", "create", "--project", "ABC", "--summary", "",
                                            "--type", "Bug", "--assignee", "me", "--json"})
                  .args,
              (IssueCreateArgs{"ABC", "", std::nullopt, std::nullopt, "Bug", "me", true}));
    // With only the id, every optional field of update stays empty.
    EXPECT_EQ(issue<IssueCommands::Update>({"issue", "update", "ABC-1"}).args,
              (IssueUpdateArgs{"ABC-1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, false}));
    // `-` is stored as the description-file value itself.
    EXPECT_EQ(issue<IssueCommands::Update>({"issue", "update", "ABC-1", "--description-file", "-", "--state",
                                            "In Progress", "--priority", "High", "--type", "Task"})
                  .args,
              (IssueUpdateArgs{"ABC-1", std::nullopt, std::nullopt, "-", "In Progress", "High", "Task",
                               std::nullopt, false}));
}

// The conflict is reported whichever of the two options comes first, for both create and update.
TEST(IssueGrammar, DescriptionAndItsFileExcludeEachOtherInBothOrders) {
    const std::string conflict = "cannot be used with";
    testing::expect_usage_errors({
        {{"issue", "create", "--project", "A", "--summary", "S", "--description", "a", "--description-file", "b"},
         conflict},
        {{"issue", "create", "--project", "A", "--summary", "S", "--description-file", "b", "--description", "a"},
         conflict},
        {{"issue", "update", "A-1", "--description", "a", "--description-file", "b"}, conflict},
        {{"issue", "update", "A-1", "--description-file", "b", "--description", "a"}, conflict},
    });
}

// Comment words stay separate, and after `--` a word starting with a dash is text. Without `--`,
// the same `-1` is refused as an option. Words and --comment-file exclude each other in either
// order.
TEST(IssueGrammar, CommentWordsStayWordsAndExcludeTheFile) {
    const std::vector<std::pair<Words, IssueCommentArgs>> cases = {
        {{"issue", "comment", "ABC-1"}, {"ABC-1", {}, std::nullopt, false}},
        {{"issue", "comment", "ABC-1", "looks", "good", "to", "me"}, {"ABC-1", {"looks", "good", "to", "me"}, std::nullopt, false}},
        {{"issue", "comment", "ABC-1", "--", "-1", "from", "me"}, {"ABC-1", {"-1", "from", "me"}, std::nullopt, false}},
        {{"issue", "comment", "ABC-1", "--comment-file", "-", "--json"}, {"ABC-1", {}, "-", true}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(issue<IssueCommands::Comment>(words).args, expected);
    }
    testing::expect_usage_errors({
        {{"issue", "comment", "ABC-1", "thanks", "--comment-file", "note.txt"}, "cannot be used with"},
        {{"issue", "comment", "ABC-1", "--comment-file", "note.txt", "thanks"}, "cannot be used with"},
        {{"issue", "comment", "ABC-1", "-1", "from", "me"}, "-1"},
    });
}

// --category may repeat, and each value is kept whole, commas included. --limit defaults to 100
// and accepts 0 and a leading plus. It refuses text, negatives, an empty value, overflow and
// repetition.
TEST(IssueGrammar, HistoryCategoriesRepeatAndLimitDefaultsTo100) {
    const std::vector<std::pair<Words, IssueHistoryArgs>> cases = {
        {{"issue", "history", "ABC-1"}, {"ABC-1", {}, std::nullopt, std::nullopt, 100, false}},
        {{"issue", "history", "ABC-1", "--category", "CommentsCategory", "--category", "TagsCategory"},
         {"ABC-1", {"CommentsCategory", "TagsCategory"}, std::nullopt, std::nullopt, 100, false}},
        {{"issue", "history", "ABC-1", "--category", "A,B"}, {"ABC-1", {"A,B"}, std::nullopt, std::nullopt, 100, false}},
        {{"issue", "history", "ABC-1", "--limit", "0", "--since", "2025-01-01", "--until", "2025-02-01"},
         {"ABC-1", {}, "2025-01-01", "2025-02-01", 0, false}},
        {{"issue", "history", "ABC-1", "--limit=+7", "--json"}, {"ABC-1", {}, std::nullopt, std::nullopt, 7, true}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(issue<IssueCommands::History>(words).args, expected);
    }
    testing::expect_usage_errors({
        {{"issue", "history", "ABC-1", "--limit", "abc"}, "--limit"},
        {{"issue", "history", "ABC-1", "--limit=-5"}, "--limit"},
        {{"issue", "history", "ABC-1", "--limit="}, "--limit"},
        {{"issue", "history", "ABC-1", "--limit", "99999999999999999999999"}, "--limit"},
        {{"issue", "history", "ABC-1", "--limit", "1", "--limit", "2"}, "--limit"},
    });
}

// -y and --yes set the same flag from either side of the id.
TEST(IssueGrammar, DeleteInspectAndGlobalOptionsInAnyPosition) {
    for (const Words& words : {Words{"issue", "delete", "ABC-1", "-y"}, Words{"issue", "delete", "ABC-1", "--yes"},
                               Words{"issue", "delete", "-y", "ABC-1"}}) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(issue<IssueCommands::Delete>(words).args, (IssueDeleteArgs{"ABC-1", true}));
    }
    // Global options after the sub-command's positional still reach the Cli: one -v makes verbose
    // 1.
    const Cli cli = testing::parsed({"issue", "inspect", "ABC-1", "--dry-run", "-v"});
    EXPECT_TRUE(cli.dry_run);
    EXPECT_EQ(cli.verbose, 1);
    EXPECT_EQ(std::get<IssueCommands::Inspect>(std::get<Commands::Issue>(cli.command.value).command.command).args,
              (IssueInspectArgs{"ABC-1", false}));
}

// A bare `issue --dry-run` lacks a sub-command, so the error mentions `subcommand`.
TEST(IssueGrammar, MalformedLinesAreUsageErrors) {
    testing::expect_usage_errors({
        {{"issue", "create", "--summary", "Fix"}, "--project <PROJECT>"},
        {{"issue", "create", "--project", "A"}, "--summary <SUMMARY>"},
        {{"issue", "update"}, "<ISSUE_ID>"},
        {{"issue", "update", "A-1", "--summary", "a", "--summary", "b"}, "--summary"},
        {{"issue", "inspect", "A-1", "--json", "--json"}, "--json"},
        {{"issue", "delete", "A-1", "B-2"}, "'B-2'"},
        {{"issue", "frobnicate"}, "frobnicate"},
        {{"issue", "--dry-run"}, "subcommand"},
    });
}

// Each search starts where the previous name was found, so the names must appear in this order.
// The `\n  ` prefix and the trailing space make `link` match only its own line, not the one for
// `unlink`.
TEST(IssueGrammar, BareGroupListsTheNineteenSubCommandsInOrder) {
    const ParseExit exit = rejected({"issue"});
    EXPECT_EQ(exit.status, 2);
    std::size_t at = 0;
    for (const char* name : {"create", "update", "delete", "comment", "inspect", "history", "sprint", "tag", "link",
                             "unlink", "attachment", "apply", "get-field", "set-field", "set-state", "set-estimation",
                             "daily-sync", "timeline", "schedule", "help"}) {
        const auto found = exit.err.find(std::string("\n  ") + name + " ", at);
        // ASSERT stops at the first missing name, so later names are not searched from a position
        // that was never advanced.
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order in:\n" << exit.err;
        at = found;
    }
}

}  // namespace
}  // namespace qlt::cli
