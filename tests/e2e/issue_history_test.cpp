/*
 * Checks issue history's output, its query string, and how it rejects a malformed date. The
 * activity timestamp 1709251200000 is the same instant --since 2024-03-01 sends as start, and it
 * prints as 2024-03-01 00:00. A date without zero padding, such as 2024-3-1, fails with the
 * option's name and the expected YYYY-MM-DD form.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

class IssueHistoryRun : public TrackerSession {};

TEST_F(IssueHistoryRun, PrintsTheWindowOfActivities) {
    tracker.answer("GET", "/api/issues/ABC-1/activities",
                   Reply::json(R"([{"id":"1","timestamp":1709251200000,"author":{"login":"ann"},)"
                               R"("category":{"id":"SummaryCategory"},"field":{"name":"summary"},"removed":"Old","added":"New"}])"));
    const auto result = qlt({"issue", "history", "ABC-1", "--since", "2024-03-01", "--category", "SummaryCategory"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "Activity history for ABC-1 (1 entries):\n\n"
              "  2024-03-01 00:00 ann                       SummaryCategory        summary        Old -> New\n");
    ASSERT_EQ(targets().size(), 1U);
    EXPECT_THAT(targets()[0], ::testing::EndsWith("&categories=SummaryCategory&start=1709251200000&$top=100&$skip=0"));
    const auto bad = qlt({"issue", "history", "ABC-1", "--until", "2024-3-1"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Error: --until\n\nCaused by:\n    expected YYYY-MM-DD, got `2024-3-1`\n");
}

}  // namespace
}  // namespace qlt::testing
