/*
 * Tests `issue tag add` and `issue tag remove`. Each sends the tag name unquoted in a "tag" or
 * "remove tag" tracker command for one issue, prints a line that puts the tag in backticks, and
 * offers dry-run and JSON forms that send nothing.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class IssueTag : public CommandTest {};

TEST_F(IssueTag, TheTagGoesIntoTheCommandUnquoted) {
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    // The tag "needs review" contains a space but goes into the command unquoted, as the request
    // bodies below show.
    EXPECT_EQ(qlt({"issue", "tag", "add", "ABC-1", "needs review"}).out, "Tagged ABC-1 with `needs review`.\n");
    EXPECT_EQ(qlt({"issue", "tag", "remove", "ABC-1", "needs review"}).out, "Removed `needs review` from ABC-1.\n");
    const auto requests = tracker.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].target, "/api/commands");
    EXPECT_EQ(requests[0].body, R"({"query":"tag needs review","issues":[{"idReadable":"ABC-1"}]})");
    EXPECT_EQ(requests[1].body, R"({"query":"remove tag needs review","issues":[{"idReadable":"ABC-1"}]})");
}

TEST_F(IssueTag, DryRunLinesAndEnvelopes) {
    EXPECT_EQ(qlt({"issue", "tag", "add", "ABC-1", "wip", "--dry-run"}).out, "DRY-RUN: would tag ABC-1 with `wip`.\n");
    EXPECT_EQ(qlt({"issue", "tag", "remove", "ABC-1", "wip", "--dry-run"}).out,
              "DRY-RUN: would remove tag `wip` from ABC-1.\n");
    // The JSON action is "tag-add" for add and "tag-remove" for remove.
    EXPECT_EQ(qlt({"issue", "tag", "add", "ABC-1", "wip", "--dry-run", "--json"}).out,
              "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"tag-add\",\n  \"tag\": \"wip\",\n  \"dry_run\": true,\n"
              "  \"ok\": true\n}\n");
    EXPECT_TRUE(tracker.requests().empty());
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    // A real remove under `-q` still prints the JSON envelope, with `"dry_run": false`.
    EXPECT_THAT(qlt({"issue", "tag", "remove", "ABC-1", "wip", "--json", "-q"}).out,
                ::testing::HasSubstr("\"action\": \"tag-remove\",\n  \"tag\": \"wip\",\n  \"dry_run\": false,"));
}

TEST_F(IssueTag, AFailureNamesTheCommandAndTheIssue) {
    tracker.answer("POST", "/api/commands", Reply::json(R"({"error":"no"})", 400));
    const auto result = qlt({"issue", "tag", "add", "ABC-1", "wip"});
    // The error names the exact command text and the issue, and puts the HTTP cause under "Caused
    // by".
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: apply `tag wip` to ABC-1\n\nCaused by:\n    HTTP 400 from "));
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace qlt::testing
