/*
 * Tests work list, which reads an issue's work items and shows them as a table, as a message when
 * there are none, or as JSON with --json.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class WorkList : public CommandTest {};

TEST_F(WorkList, ATableWithTheDurationAndAuthorFallbacks) {
    // Row 1 shows 90 minutes as 1h 30m. Row 2 has date 0, 0 minutes and no author, shown as
    // unknown-date, an empty duration and unknown. Row 3 has date -1, also unknown-date, and its
    // presentation 1w and fullName are used instead of its minutes and login.
    tracker.answer("GET", "/api/issues/A-1/timeTracking/workItems",
                   Reply::json(R"([{"id":"1","date":1772323200000,"duration":{"minutes":90},"author":{"login":"k7"},"text":"a"},)"
                               R"({"id":"2","date":0,"duration":{"minutes":0},"author":{},"text":"b"},)"
                               R"({"id":"3","date":-1,"duration":{"minutes":5,"presentation":"1w"},)"
                               R"("author":{"login":"k7","fullName":"Kes"},"text":"c"}])"));
    const auto result = qlt({"-q", "work", "list", "A-1"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out,
              "+----+------------------+----------+---------+------+\n"
              "| ID | DATE             | DURATION | AUTHOR  | TEXT |\n"
              "+===================================================+\n"
              "| 1  | 2026-03-01 00:00 | 1h 30m   | k7      | a    |\n"
              "|----+------------------+----------+---------+------|\n"
              "| 2  | unknown-date     |          | unknown | b    |\n"
              "|----+------------------+----------+---------+------|\n"
              "| 3  | unknown-date     | 1w       | Kes     | c    |\n"
              "+----+------------------+----------+---------+------+\n");
    // The fields parameter asks for both duration forms and both author names, which the fallbacks
    // above depend on.
    EXPECT_THAT(targets().front(), ::testing::StartsWith("GET /api/issues/A-1/timeTracking/workItems?fields=id,date,"
                                                         "duration(minutes,presentation),author(login,fullName),text"));
}

TEST_F(WorkList, AWorkLengthTooLongForSecondsIsHeldAtTheLongest) {
    tracker.answer("GET", "/api/issues/A-1/timeTracking/workItems",
                   Reply::json(R"([{"id":"1","date":0,"duration":{"minutes":9223372036854775807},"author":{},"text":"t"}])"));
    EXPECT_THAT(qlt({"-q", "work", "list", "A-1"}).out, ::testing::HasSubstr("| 427007964669202d 3h 30m |"));
}

TEST_F(WorkList, AnIssueWithoutWork) {
    // An issue id with a space and no work items gives a plain message, or an empty JSON array
    // with --json.
    tracker.answer("GET", "/api/issues/A 1/timeTracking/workItems", Reply::json("[]"));
    EXPECT_EQ(qlt({"work", "list", "A 1"}).out, "No work items on A 1.\n");
    EXPECT_EQ(qlt({"work", "list", "A 1", "--json"}).out, "[]\n");
    // An object where the item array is expected fails under the list work items step.
    tracker.answer("GET", "/api/issues/A 1/timeTracking/workItems", Reply::json("{}"));
    EXPECT_THAT(qlt({"work", "list", "A 1"}).error, ::testing::StartsWith("Error: list work items\n"));
}

}  // namespace
}  // namespace qlt::testing
