/*
 * Tests check_work, which lists the issues assigned to the user and then reads each issue's work
 * items to find those with no work inside a time window. The fixture registers canned replies on
 * the fake tracker, one for the list and one per issue path. The tests check the window bounds,
 * the request targets, and how an issue whose work cannot be read is kept apart from one that has
 * no work.
 */
#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/work_check.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

constexpr std::int64_t day_start = 1'772'323'200'000;  // 2026-03-01 UTC
// One day in milliseconds (24 × 3600 × 1000), so the window is exactly one day wide.
constexpr std::int64_t day_end = day_start + 86'400'000;

class CheckWork : public quillet_client::testing::ApiTest {
protected:
    // Registers the single reply to the assigned-issues list.
    void assign(std::string reply) { tracker_.answer("GET", "/api/issues", Reply::json(std::move(reply))); }
    void work(const std::string& issue, Reply reply) {
        tracker_.answer("GET", "/api/issues/" + issue + "/timeTracking/workItems", std::move(reply));
    }
};

// The window is half-open: A-1 counts through its item at day_start, A-2's only item at day_end
// falls outside it, and A 4 counts at day_end - 1. Missing issues read "id: summary".
TEST_F(CheckWork, ReportsIssuesWithoutWorkInsideTheHalfOpenWindow) {
    assign(R"([{"idReadable":"A-1","summary":"at start"},{"idReadable":"A-2","summary":"at end"},)"
           R"({"idReadable":"A-3","summary":"none"},{"idReadable":"A 4"}])");
    work("A-1", Reply::json(fmt::format(R"([{{"date":{}}},{{"date":{}}}])", day_start - 1, day_start)));
    work("A-2", Reply::json(fmt::format(R"([{{"date":{}}}])", day_end)));
    work("A-3", Reply::json("[]"));
    work("A 4", Reply::json(fmt::format(R"([{{"date":{}}}])", day_end - 1)));
    const auto check = api::check_work(client_, day_start, day_end);
    EXPECT_EQ(check.assigned, 4U);
    EXPECT_THAT(check.missing, ElementsAre("A-2: at end", "A-3: none"));
    EXPECT_TRUE(check.unchecked.empty());
    const auto sent = targets();
    // One list request plus one per assigned issue: 1 + 4 = 5.
    ASSERT_EQ(sent.size(), 5U);
    EXPECT_THAT(sent[0], testing::StartsWith("GET /api/issues?fields=idReadable,summary,updated&query=for:me"));
    EXPECT_THAT(sent[4], testing::StartsWith("GET /api/issues/A%204/timeTracking/workItems?fields=date"));
}

// A 404 and an undecodable date both put the issue in `unchecked`, never in `missing`.
// `last_failure` holds the decode failure, which comes from A-3, the issue read after A-1.
TEST_F(CheckWork, AnIssueThatCannotBeReadIsNamedNotReported) {
    assign(R"([{"idReadable":"A-1"},{"idReadable":"A-2"},{"idReadable":"A-3"}])");
    work("A-1", Reply::json("[]", 404));
    work("A-2", Reply::json("[]"));
    work("A-3", Reply::json(R"([{"date":"x"}])"));
    const auto check = api::check_work(client_, day_start, day_end);
    EXPECT_THAT(check.missing, ElementsAre("A-2: "));
    EXPECT_THAT(check.unchecked, ElementsAre("A-1", "A-3"));
    ASSERT_TRUE(check.last_failure);
    try {
        std::rethrow_exception(check.last_failure);
    } catch (const ApiError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("decode response from"));
    }
}

// The list reply lacks idReadable, so the whole list fails to decode. The call throws before any
// per-issue request, leaving exactly one request.
TEST_F(CheckWork, OnlyTheAssignedIssuesReadFailsTheCall) {
    assign(R"([{"summary":"no id"}])");
    EXPECT_THROW((void)api::check_work(client_, day_start, day_end), ApiError);
    EXPECT_EQ(tracker_.requests().size(), 1U);
}

}  // namespace
