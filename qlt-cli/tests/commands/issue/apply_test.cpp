/*
 * Checks `issue apply`. One POST carries the untrimmed command with every id in order, duplicates
 * included. A dry run counts the ids and sends nothing, quiet prints nothing, and a blank command
 * or an HTTP failure is reported.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class IssueApply : public CommandTest {};

TEST_F(IssueApply, OneRequestForAllIdsInOrderDuplicatesKept) {
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "apply", "ABC-1", "ABC-1", "B-2", "-c", " state Done "}).out,
              "Applied ` state Done ` to ABC-1, ABC-1, B-2.\n");
    ASSERT_EQ(tracker.requests().size(), 1U);
    EXPECT_EQ(tracker.requests()[0].body,
              R"({"query":" state Done ","issues":[{"idReadable":"ABC-1"},{"idReadable":"ABC-1"},{"idReadable":"B-2"}]})");
    EXPECT_EQ(qlt({"-q", "issue", "apply", "ABC-1", "-c", "x"}).out, "");
}

TEST_F(IssueApply, DryRunCountsTheIds) {
    EXPECT_EQ(qlt({"issue", "apply", "ABC-1", "ABC-2", "--command", "state Done", "--dry-run"}).out,
              "DRY-RUN: would POST /api/commands with `state Done` on 2 issue(s): ABC-1, ABC-2\n");
    EXPECT_EQ(qlt({"issue", "apply", "ABC-1", "--command", "x", "--dry-run", "-q"}).out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueApply, ABlankCommandAndAFailureAreReported) {
    // Three spaces count as blank, though a non-blank command such as " state Done " is sent with
    // its spaces.
    EXPECT_EQ(qlt({"issue", "apply", "ABC-1", "-c", "   "}).error, "Error: --command is required\n");
    tracker.answer("POST", "/api/commands", Reply::json(R"({"error":"no"})", 400));
    // The tracker's 400 appears as the cause under the "apply `state X`" context.
    EXPECT_THAT(qlt({"issue", "apply", "ABC-1", "-c", "state X"}).error,
                ::testing::StartsWith("Error: apply `state X`\n\nCaused by:\n    HTTP 400 from "));
}

}  // namespace
}  // namespace qlt::testing
