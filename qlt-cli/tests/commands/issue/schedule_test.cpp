/*
 * Tests `issue schedule`, which writes the start and due date custom fields of one issue as
 * separate updates. `bodies()` collects the update bodies POSTed to the date-fields target. The
 * tests show the order of writes, the date check that runs before anything is sent, the stop after
 * a failed first write, and dry-run output that takes the dates as typed.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "field_updates.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

// Update target for date fields. Field values are read back as raw values, not by name or
// presentation.
constexpr const char* date_target = "/api/issues/ABC-1?fields=idReadable,customFields(name,value)";

class IssueSchedule : public CommandTest {
protected:
    // Bodies of updates sent to `date_target` only, gathered with the shared `update_bodies`
    // helper.
    [[nodiscard]] std::vector<std::string> bodies() const { return update_bodies(tracker, date_target); }
};

// The start date is written first even when `--due-date` is given first. Each date becomes a
// millisecond timestamp: 2026-01-05 gives 1767571200000, and four days later 2026-01-09 gives
// 1767916800000.
TEST_F(IssueSchedule, StartIsWrittenBeforeDueWhateverTheOptionOrder) {
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1", "--due-date", "2026-01-09", "--start-date", "2026-01-05"}).out,
              "Scheduled ABC-1 (Start date=2026-01-05, Due date=2026-01-09).\n");
    EXPECT_THAT(bodies(),
                ElementsAre(R"({"customFields":[{"name":"Start date","$type":"DateIssueCustomField","value":1767571200000}]})",
                            R"({"customFields":[{"name":"Due date","$type":"DateIssueCustomField","value":1767916800000}]})"));
    // `--start-field` renames a field that is not being set, so only the due date is written. The
    // total becomes 3 bodies: two from the first run and one here.
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1", "--start-field", "Begin", "--due-date", "2026-01-09"}).out,
              "Scheduled ABC-1 (Due date=2026-01-09).\n");
    EXPECT_EQ(bodies().size(), 3U);
}

TEST_F(IssueSchedule, AMalformedDateSendsNothing) {
    // Rejected forms: a month and day without zero padding, a calendar date that does not exist,
    // and a word. Each fails on the due date even though the start date is valid, and the start
    // date is not written either.
    for (const char* due : {"2026-1-9", "2026-02-30", "tomorrow"}) {
        const auto result = qlt({"issue", "schedule", "ABC-1", "--start-date", "2026-01-05", "--due-date", due});
        EXPECT_EQ(result.error, std::string("Error: set Due date on ABC-1\n\nCaused by:\n    expected YYYY-MM-DD, got `") +
                                    due + "`\n");
    }
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1", "--start-date", "2026-1-5"}).error,
              "Error: set Start date on ABC-1\n\nCaused by:\n    expected YYYY-MM-DD, got `2026-1-5`\n");
    // Every date is checked before the first request, so no request of any kind is made.
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueSchedule, AFailedStartWriteStopsBeforeTheDueWrite) {
    // Every update to the issue is refused with 403. The due-date write must not follow the failed
    // start-date write.
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json(R"({"error":"no"})", 403));
    const auto result = qlt({"issue", "schedule", "ABC-1", "--start-date", "2026-01-05", "--due-date", "2026-01-09"});
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: set Start date on ABC-1\n\nCaused by:\n    HTTP 403 from "));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(bodies().size(), 1U);
}

TEST_F(IssueSchedule, DryRunTakesTheTextsAsTyped) {
    // A dry run does not parse dates, so "tomorrow" is shown as typed instead of being rejected.
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1", "--start-date", "tomorrow", "--dry-run"}).out,
              "DRY-RUN: would set Start date=tomorrow on ABC-1.\n");
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1", "--start-date", "x", "--dry-run", "-q"}).out, "");
    // `-q` silences only the plain line. The JSON envelope is still printed, and it lists the
    // fields in start-then-due order.
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1", "--due-date", "2026-01-09", "--start-date", "2026-01-05", "--dry-run",
                   "--json", "-q"})
                  .out,
              "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"schedule\",\n  \"fields\": [\n    {\n"
              "      \"field\": \"Start date\",\n      \"date\": \"2026-01-05\"\n    },\n    {\n"
              "      \"field\": \"Due date\",\n      \"date\": \"2026-01-09\"\n    }\n  ],\n  \"dry_run\": true,\n"
              "  \"ok\": true\n}\n");
    // Running with neither date is an error before any request.
    EXPECT_EQ(qlt({"issue", "schedule", "ABC-1"}).error, "Error: pass at least one of --start-date / --due-date\n");
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
