/*
 * Tests `issue timeline` and its alias `issue gantt`, which fetch each issue and print one table
 * row or JSON entry per issue. The start date, estimation, assignees and links are read from it.
 * The end date is either computed or taken from a stored due date, and `end_date_stored` tells
 * which. Issues can be named directly or found with `--query`. A single failed fetch fails the
 * whole run with no output, and tracker text is escaped so it stays inside its table cell.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::StartsWith;

class IssueTimeline : public CommandTest {
protected:
    // Serves the issue's JSON from its own route, so each issue in a test can have a different
    // body.
    void serve(const std::string& id, const std::string& body) { tracker.answer("GET", "/api/issues/" + id, Reply::json(body)); }
};

TEST_F(IssueTimeline, OneRowPerEntryAndGanttIsTheSame) {
    // The summary has a newline and runs of spaces. Two assignees are joined with ", ". The
    // OUTWARD "depends on" link gives the dependencies. The INWARD link reads "subtask of" from
    // this issue's side, so ABC-9 is the parent.
    serve("ABC-1",
          R"({"idReadable":"ABC-1","summary":"  Plan\n the   launch of the whole new product line now ",)"
          R"("customFields":[{"name":"Start date","value":1767571200000},{"name":"Estimation","value":{"minutes":600}},)"
          R"({"name":"Assignee","value":[{"fullName":"Ann"},{"fullName":"Bo"}]}],)"
          R"("links":[{"direction":"OUTWARD","linkType":{"sourceToTarget":"depends on","targetToSource":"is required for"},)"
          R"("issues":[{"idReadable":"ABC-2"},{"idReadable":"ABC-5"}]},)"
          R"({"direction":"INWARD","linkType":{"sourceToTarget":"parent for","targetToSource":"subtask of"},"issues":[{"idReadable":"ABC-9"}]}]})");
    // The estimation is negative and is shown as -5 unchanged. Every absent value is shown as "-".
    serve("ABC-2", R"({"idReadable":"ABC-2","summary":"Bare","customFields":[{"name":"Estimation","value":{"minutes":-5}}]})");
    // In the table, the summary has its whitespace collapsed and is cut to 40 characters: 37
    // characters of text plus "...".
    const std::string table =
        "+-------+------------------------------------------+------------+------------+-----------+----------+--------------+--------+----------+\n"
        "| ID    | SUMMARY                                  | START      | END        | EST (MIN) | ASSIGNEE | DEPENDS ON   | PARENT | CHILDREN |\n"
        "+======================================================================================================================================+\n"
        "| ABC-1 | Plan the launch of the whole new prod... | 2026-01-05 | 2026-01-07 | 600       | Ann, Bo  | ABC-2, ABC-5 | ABC-9  | -        |\n"
        "|-------+------------------------------------------+------------+------------+-----------+----------+--------------+--------+----------|\n"
        "| ABC-2 | Bare                                     | -          | -          | -5        | -        | -            | -      | -        |\n"
        "+-------+------------------------------------------+------------+------------+-----------+----------+--------------+--------+----------+\n";
    // `--quiet` and `--dry-run` do not change the table of this read-only command.
    const auto timeline = qlt({"issue", "timeline", "ABC-1", "ABC-2", "--quiet", "--dry-run"});
    ASSERT_EQ(timeline.status, 0) << timeline.error;
    EXPECT_EQ(timeline.out, table);
    EXPECT_EQ(qlt({"issue", "gantt", "ABC-1", "ABC-2"}).out, table);
    // The JSON keeps the summary raw, with its newline and spaces. The end date is marked as
    // computed, not stored.
    EXPECT_EQ(qlt({"issue", "timeline", "ABC-1", "--json"}).out,
              "{\n  \"entries\": [\n    {\n      \"id\": \"ABC-1\",\n"
              "      \"summary\": \"  Plan\\n the   launch of the whole new product line now \",\n"
              "      \"start_date\": \"2026-01-05\",\n      \"estimation_minutes\": 600,\n"
              "      \"end_date\": \"2026-01-07\",\n      \"end_date_stored\": false,\n      \"assignee\": \"Ann, Bo\",\n"
              "      \"dependencies\": [\n        \"ABC-2\",\n        \"ABC-5\"\n      ],\n"
              "      \"parent\": \"ABC-9\",\n      \"children\": []\n    }\n  ]\n}\n");
}

TEST_F(IssueTimeline, JsonLeavesAbsentFieldsOut) {
    // Only a stored due date is present. The start, estimation, assignee and parent keys are left
    // out of the JSON, while the dependency and child lists are always present, even when empty.
    serve("ABC-2", R"({"idReadable":"ABC-2","summary":"B\u001b","customFields":[{"name":"Due date","value":1767916800000}]})");
    EXPECT_EQ(qlt({"issue", "timeline", "ABC-2", "--json"}).out,
              "{\n  \"entries\": [\n    {\n      \"id\": \"ABC-2\",\n      \"summary\": \"B\\u001b\",\n"
              "      \"end_date\": \"2026-01-09\",\n      \"end_date_stored\": true,\n      \"dependencies\": [],\n"
              "      \"children\": []\n    }\n  ]\n}\n");
}

TEST_F(IssueTimeline, AQueryReadsItsIdsAndAnEmptyOnePrintsNoIssues) {
    // The query is sent URL-encoded as a search that asks only for `idReadable` and reads pages of
    // 100. No matching issue gives "No issues." or an empty `entries` list.
    tracker.answer("GET", "/api/issues", Reply::json("[]"));
    EXPECT_EQ(qlt({"issue", "timeline", "--query", "project: ABC"}).out, "No issues.\n");
    EXPECT_EQ(qlt({"issue", "timeline", "--query", "project: ABC", "--json"}).out, "{\n  \"entries\": []\n}\n");
    EXPECT_EQ(targets().front(), "GET /api/issues?fields=idReadable&query=project%3A%20ABC&$top=100&$skip=0");
}

TEST_F(IssueTimeline, FailuresPrintNothing) {
    // Running with neither ids nor `--query` is refused before any request.
    EXPECT_EQ(qlt({"issue", "timeline"}).error, "Error: provide one or more issue ids or --query\n");
    EXPECT_TRUE(tracker.requests().empty());
    serve("ABC-1", R"({"idReadable":"ABC-1"})");
    // ABC-1 is fetched successfully, but ABC-2 fails. The whole run fails under "build timeline"
    // and prints no partial table.
    tracker.answer("GET", "/api/issues/ABC-2", Reply::json(R"({"error":"gone"})", 404));
    const auto result = qlt({"issue", "timeline", "ABC-1", "ABC-2"});
    EXPECT_THAT(result.error, StartsWith("Error: build timeline\n\nCaused by:\n    HTTP 404 from "));
    EXPECT_EQ(result.out, "");
}

TEST_F(IssueTimeline, HostileTrackerTextStaysInItsCell) {
    serve("ABC-1", R"({"idReadable":"ABC-1","summary":"evil\n\u001b[31mred",)"
                   R"("customFields":[{"name":"Assignee","value":{"fullName":"M\nX\u001b"}}]})");
    const auto out = qlt({"issue", "timeline", "ABC-1"}).out;
    EXPECT_THAT(out, ::testing::HasSubstr("| ABC-1 | evil \\u{1b}[31mred | - "));
    EXPECT_THAT(out, ::testing::HasSubstr("| M\\u{a}X\\u{1b} |"));
}

}  // namespace
}  // namespace qlt::testing
