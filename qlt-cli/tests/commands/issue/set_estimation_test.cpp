/*
 * Tests `issue set-estimation`, which sends a number of minutes as a period value to the
 * "Estimation" field. The shared `refuse_first_update` helper makes the tracker refuse the first
 * update and report the field's project type. The tests show the single retry with the matching
 * issue-field type, the minutes check done before a client is made, and the dry-run and JSON
 * output.
 */
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "field_updates.hpp"

namespace qlt::testing {
namespace {

class IssueSetEstimation : public CommandTest {};

// 90 minutes is sent as the presentation "90m". When the first update is refused and the project
// type is the Simple period kind, the retry uses the matching issue type
// "SimplePeriodIssueCustomField".
TEST_F(IssueSetEstimation, SendsMinutesAsAPeriodAndRetriesWithADifferentType) {
    refuse_first_update(tracker, "Estimation", "SimplePeriodProjectCustomField");
    EXPECT_EQ(qlt({"issue", "set-estimation", "ABC-1", "90"}).out, "Estimation updated for ABC-1 -> 90 minutes.\n");
    const auto posts = tracker.requests("POST", "/api/issues/ABC-1");
    ASSERT_EQ(posts.size(), 2U);
    EXPECT_EQ(posts[0].target, "/api/issues/ABC-1?fields=idReadable,customFields(name,value(presentation))");
    EXPECT_EQ(posts[0].body, R"({"customFields":[{"name":"Estimation","$type":"PeriodIssueCustomField",)"
                             R"("value":{"presentation":"90m","$type":"PeriodValue"}}]})");
    EXPECT_THAT(posts[1].body, ::testing::HasSubstr(R"("$type":"SimplePeriodIssueCustomField")"));

    // This project type maps to "PeriodIssueCustomField", the type already sent first. So there is
    // no retry: the run fails after one POST, and the total becomes 3.
    refuse_first_update(tracker, "Estimation", "PeriodProjectCustomField");
    EXPECT_THAT(qlt({"issue", "set-estimation", "ABC-1", "90"}).error,
                ::testing::StartsWith("Error: update estimation\n\nCaused by:\n    HTTP 400 from "));
    EXPECT_EQ(tracker.requests("POST", "/api/issues/ABC-1").size(), 3U);
}

TEST_F(IssueSetEstimation, ZeroIsRefusedBeforeTheClientIsMade) {
    // This config file has a URL but no token. If the client were built first, the run would fail
    // on credentials, so the minutes error here shows that the check comes earlier.
    const auto no_token = home.root() / "no-token.yml";
    std::ofstream(no_token) << "url: " << tracker.url() << "\n";
    EXPECT_EQ(qlt({"--config", no_token.string(), "issue", "set-estimation", "ABC-1", "0"}).error,
              "Error: minutes must be a positive integer\n");
    // Zero is refused on a dry run as well, before anything is printed as planned.
    EXPECT_EQ(qlt({"issue", "set-estimation", "ABC-1", "0", "--dry-run"}).error,
              "Error: minutes must be a positive integer\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueSetEstimation, DryRunAndJson) {
    EXPECT_EQ(qlt({"issue", "set-estimation", "ABC-1", "45", "--dry-run"}).out,
              "DRY-RUN: would set estimation of ABC-1 to 45 minutes.\n");
    // `minutes` is a JSON number, not a string. `-q` does not suppress the JSON envelope.
    EXPECT_EQ(qlt({"issue", "set-estimation", "ABC-1", "45", "--dry-run", "--json", "-q"}).out,
              "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"set-estimation\",\n  \"minutes\": 45,\n"
              "  \"dry_run\": true,\n  \"ok\": true\n}\n");
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
