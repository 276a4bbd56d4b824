/*
 * Checks that issue gantt, given a query matching 60 issues, reads each one over a single
 * connection and charts it. Each issue starts at 1767571200000 with an estimate of n×60 minutes.
 * For T-60 that is 3600 minutes, and at 120 minutes a day it spans 30 days, ending on 2026-02-04.
 * Calling issue timeline with neither ids nor a query fails.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

class IssueTimelineRun : public TrackerSession {};

TEST_F(IssueTimelineRun, AQueryOfManyIssuesIsChartedOverOneConnection) {
    std::string matches = "[";
    for (int n = 1; n <= 60; ++n) {
        matches += fmt::format(R"({}{{"idReadable":"T-{}"}})", n == 1 ? "" : ",", n);
        tracker.answer("GET", fmt::format("/api/issues/T-{}", n),
                       Reply::json(fmt::format(R"({{"idReadable":"T-{}","summary":"Task {}","customFields":[)"
                                               R"({{"name":"Start date","value":1767571200000}},)"
                                               R"({{"name":"Estimation","value":{{"minutes":{}}}}}]}})",
                                               n, n, n * 60)));
    }
    tracker.answer("GET", "/api/issues", Reply::json(matches + "]"));
    const auto result = qlt({"issue", "gantt", "--query", "#Unresolved", "--minutes-per-day", "120", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, ::testing::HasSubstr(R"("id": "T-60",)"));
    EXPECT_THAT(result.out, ::testing::HasSubstr("\"estimation_minutes\": 3600,\n      \"end_date\": \"2026-02-04\","));
    // One search plus one GET per issue: 1 + 60.
    EXPECT_EQ(tracker.requests().size(), 61U);
    EXPECT_EQ(tracker.connections(), 1U);
    const auto none = qlt({"issue", "timeline"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "Error: provide one or more issue ids or --query\n");
}

}  // namespace
}  // namespace qlt::testing
