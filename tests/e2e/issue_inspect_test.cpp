#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

class IssueInspectRun : public TrackerSession {};

TEST_F(IssueInspectRun, ReadsEveryPartOverOneConnectionAndWarnsOfTheFailedOne) {
    tracker.answer("GET", "/api/issues/ABC-1",
                   Reply::json(R"({"idReadable":"ABC-1","summary":"Hi\u001b[5m","description":"a\nb"})"));
    tracker.answer("GET", "/api/issues/ABC-1/comments", Reply::json(R"({"error":"denied"})", 403));
    tracker.answer("GET", "/api/issues/ABC-1/timeTracking/workItems", Reply::json("[]"));
    tracker.answer("GET", "/api/issues/ABC-1/sprints",
                   Reply::json(R"([{"id":"1","name":"S1","agile":{"id":"b","currentSprint":{"id":"1"}}}])"));
    tracker.answer("GET", "/api/issues/ABC-1/links", Reply::json("[]"));
    const auto result = qlt({"issue", "inspect", "ABC-1"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, ::testing::StartsWith("ABC-1: Hi\\u{1b}[5m\n\nDescription:\n  a\n  b\n\nFields:\n"));
    EXPECT_THAT(result.out, HasSubstr("\nSprints:\n  - S1 [current]\n\nRecent comments:\n  (none)\n"));
    EXPECT_THAT(result.out, HasSubstr("\nWarnings:\n  - comments: HTTP 403 from "));
    EXPECT_EQ(tracker.requests().size(), 5U);
    EXPECT_EQ(tracker.connections(), 1U);
    for (const auto& request : tracker.requests()) {
        EXPECT_EQ(request.method, "GET");
    }
}

}  // namespace
}  // namespace qlt::testing
