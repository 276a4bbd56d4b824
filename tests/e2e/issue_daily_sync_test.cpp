/*
 * Checks that when issue daily-sync logs work but its comment is refused, it prints what it did on
 * standard output and fails with only the HTTP error on standard error. Exactly two requests are
 * expected, so the state change is never sent after the failure.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

class IssueDailySyncRun : public TrackerSession {};

TEST_F(IssueDailySyncRun, APartialSyncReportsOnStandardOutputAndFailsWithTheBareError) {
    tracker.answer("POST", "/api/issues/ABC-1/timeTracking/workItems", Reply::json("{}"));
    tracker.answer("POST", "/api/issues/ABC-1/comments", Reply::json(R"({"error":"forbidden"})", 403));
    const auto result = qlt({"issue", "daily-sync", "ABC-1", "--minutes", "45", "--comment", "note", "--state", "Done"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Partial sync for ABC-1:\n- logged 45 minutes\n");
    EXPECT_EQ(result.err, "Error: HTTP 403 from " + tracker.url() +
                              "/api/issues/ABC-1/comments?fields=id,text: {\"error\":\"forbidden\"}\n");
    EXPECT_EQ(tracker.requests().size(), 2U);
}

}  // namespace
}  // namespace qlt::testing
