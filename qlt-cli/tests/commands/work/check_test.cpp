/*
 * Tests work check, which lists the assigned issues that have no work item dated on a given day.
 * assign answers the assigned-issues read and work answers one issue's work-item read. Each test
 * sets up the tracker this way and then runs the command, optionally with --date or --json.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

// By the expected outputs, march_1 falls on 2026-03-01 and march_1 - 1 on the day before.
constexpr std::int64_t march_1 = 1'772'323'200'000;

class WorkCheck : public CommandTest {
protected:
    void assign(std::string issues) { tracker.answer("GET", "/api/issues", Reply::json(std::move(issues))); }
    void work(const std::string& issue, Reply reply) {
        tracker.answer("GET", "/api/issues/" + issue + "/timeTracking/workItems", std::move(reply));
    }
};

TEST_F(WorkCheck, WithNothingAssignedAllIsClear) {
    assign("[]");
    // Neither -q nor --dry-run silences the all-clear line; without --date the message says today.
    EXPECT_EQ(qlt({"-q", "--dry-run", "work", "check"}).out, "All issues have work logged for today.\n");
    EXPECT_EQ(qlt({"work", "check", "--date", "2026-03-01"}).out, "All issues have work logged for 2026-03-01.\n");
    EXPECT_EQ(qlt({"work", "check", "--json"}).out, "[]\n");
}

TEST_F(WorkCheck, ListsIssuesWithoutWorkThatDay) {
    assign(R"([{"idReadable":"A-1","summary":"Login"},{"idReadable":"A-2","summary":"Logout"}])");
    // A-1's only item is one millisecond before 2026-03-01, so A-1 is listed for that day and A-2
    // is not; for 2026-02-28 the roles swap.
    work("A-1", Reply::json(fmt::format(R"([{{"date":{}}}])", march_1 - 1)));
    work("A-2", Reply::json(fmt::format(R"([{{"date":{}}}])", march_1)));
    const auto text = qlt({"work", "check", "--date", "2026-03-01"});
    ASSERT_EQ(text.status, 0) << text.error;
    EXPECT_EQ(text.out, "- A-1: Login\n");
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(qlt({"work", "check", "--date", "2026-02-28", "--json"}).out, "[\n  \"A-2: Logout\"\n]\n");
}

// Both reads go past the tracker's 42-entity default: the 60th assigned issue has no work,
// and the 7th has its only item of the day at position 50.
TEST_F(WorkCheck, ReadsEveryAssignedIssueAndEveryWorkItem) {
    std::string issues = "[";
    for (int n = 1; n <= 60; ++n) {
        issues += fmt::format(R"({}{{"idReadable":"A-{}","summary":"s{}"}})", n == 1 ? "" : ",", n, n);
        std::string items = "[";
        // Issue 7 gets 50 items, issue 60 none, and each other issue one item on the day.
        const int count = n == 7 ? 50 : (n == 60 ? 0 : 1);
        for (int i = 1; i <= count; ++i) {
            // Only issue 7's 50th item falls on the day; the first 49 are one millisecond earlier,
            // so missing the last item would list A-7.
            const std::int64_t date = (n == 7 && i < 50) ? march_1 - 1 : march_1;
            items += fmt::format(R"({}{{"date":{}}})", i == 1 ? "" : ",", date);
        }
        work(fmt::format("A-{}", n), Reply::json(items + "]"));
    }
    assign(issues + "]");
    const auto text = qlt({"work", "check", "--date", "2026-03-01"});
    ASSERT_EQ(text.status, 0) << text.error;
    EXPECT_EQ(text.out, "- A-60: s60\n");
    EXPECT_EQ(text.err, "");
}

TEST_F(WorkCheck, IssuesThatCouldNotBeCheckedAreNamedAndNeverCleared) {
    assign(R"([{"idReadable":"A-1"},{"idReadable":"A-2"},{"idReadable":"A-3","summary":"s"}])");
    work("A-1", Reply::json("[]", 403));
    work("A-2", Reply::json(fmt::format(R"([{{"date":{}}}])", march_1)));
    work("A-3", Reply::json("[]", 410));
    const auto some = qlt({"work", "check", "--date", "2026-03-01"});
    ASSERT_EQ(some.status, 0) << some.error;
    EXPECT_EQ(some.out, "");  // no all-clear: two issues are unknown
    // A-1 is refused with 403 and A-3 with 410, while A-2 has work that day. Nothing is listed,
    // the unchecked issues go to standard error, and the exit status stays 0.
    EXPECT_EQ(some.err, "could not check work items of 2 issues: A-1, A-3\n");

    // Now every issue fails, so the command exits with 1 and the cause shown is the 410 given to
    // A-3.
    work("A-2", Reply::json("[]", 404));
    const auto none = qlt({"work", "check", "--date", "2026-03-01", "--json"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_THAT(none.error, ::testing::StartsWith("Error: could not check work items of any of the 3 assigned "
                                                  "issues\n\nCaused by:\n    HTTP 410 from "));
}

TEST_F(WorkCheck, FailuresBeforeAnyCheck) {
    // A malformed date is refused before any request is sent.
    EXPECT_EQ(qlt({"work", "check", "--date", "2026-3-1"}).error,
              "Error: --date `2026-3-1` not YYYY-MM-DD: the month is not two digits\n");
    EXPECT_TRUE(tracker.requests().empty());
    // An object where the assigned-issues array is expected fails under the check work items step.
    assign(R"({"idReadable":"A-1"})");
    EXPECT_THAT(qlt({"work", "check"}).error, ::testing::StartsWith("Error: check work items\n\nCaused by:\n"));
}

}  // namespace
}  // namespace qlt::testing
