/*
 * Tests `issue sprint show`, which lists the sprints an issue belongs to. A sprint is marked
 * current when its id equals its board's `currentSprint` id. The plain listing escapes control
 * characters and is printed even under `-q`. The JSON form gives each sprint's fields, with the
 * current mark as a boolean. A failed read prints nothing and reports the cause.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class IssueSprintShow : public CommandTest {};

TEST_F(IssueSprintShow, ListsTheSprintsMarkingTheCurrentOneAlsoUnderQuiet) {
    // Both sprints belong to board "b", whose current sprint has id "2", so only "Sprint 5" is
    // marked.
    tracker.answer("GET", "/api/issues/ABC-1/sprints",
                   Reply::json(R"([{"id":"1","name":"Sprint 4","agile":{"id":"b","currentSprint":{"id":"2"}}},)"
                               R"({"id":"2","name":"Sprint 5","agile":{"id":"b","currentSprint":{"id":"2"}}}])"));
    const auto shown = qlt({"issue", "sprint", "show", "ABC-1", "-q"});
    // The current sprint gets a leading "*" and a "[current]" suffix. The others are indented two
    // spaces. `-q` does not hide this listing.
    EXPECT_EQ(shown.out, "Sprints for issue 'ABC-1':\n  Sprint 4\n* Sprint 5 [current]\n");
    // The read asks for each sprint's dates, its archived flag and its board's current-sprint id,
    // which is all the marking needs.
    EXPECT_THAT(targets(), ::testing::Contains(::testing::StartsWith(
                               "GET /api/issues/ABC-1/sprints?fields=id,name,start,finish,archived,"
                               "agile(id,currentSprint(id))")));
    // Missing dates come out as `null`, and a missing archived flag as `false`.
    EXPECT_EQ(qlt({"issue", "sprint", "show", "ABC-1", "--json"}).out,
              "[\n  {\n    \"id\": \"1\",\n    \"name\": \"Sprint 4\",\n    \"isCurrent\": false,\n"
              "    \"start\": null,\n    \"finish\": null,\n    \"archived\": false\n  },\n"
              "  {\n    \"id\": \"2\",\n    \"name\": \"Sprint 5\",\n    \"isCurrent\": true,\n"
              "    \"start\": null,\n    \"finish\": null,\n    \"archived\": false\n  }\n]\n");
}

TEST_F(IssueSprintShow, NoSprintsAndJson) {
    tracker.answer("GET", "/api/issues/ABC-1/sprints", Reply::json("[]"));
    // An issue in no sprint prints "(none)" under the header. Its JSON form is an empty array.
    EXPECT_EQ(qlt({"issue", "sprint", "show", "ABC-1"}).out, "Sprints for issue 'ABC-1':\n  (none)\n");
    EXPECT_EQ(qlt({"issue", "sprint", "show", "ABC-1", "--json"}).out, "[]\n");
}

TEST_F(IssueSprintShow, AnEscapeSequenceInASprintNameIsShownNotSent) {
    tracker.answer("GET", "/api/issues/ABC-1/sprints", Reply::json(R"([{"id":"1","name":"S\u001b[2J\nX"}])"));
    EXPECT_EQ(qlt({"issue", "sprint", "show", "ABC-1"}).out, "Sprints for issue 'ABC-1':\n  S\\u{1b}[2J\\u{a}X\n");
    // The JSON form keeps the name intact, using standard JSON escapes.
    EXPECT_THAT(qlt({"issue", "sprint", "show", "ABC-1", "--json"}).out,
                ::testing::HasSubstr(R"("name": "S\u001b[2J\nX")"));
}

TEST_F(IssueSprintShow, AFailedReadIsNamed) {
    tracker.answer("GET", "/api/issues/ABC-1/sprints", Reply::json(R"({"error":"no"})", 404));
    const auto result = qlt({"issue", "sprint", "show", "ABC-1"});
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: list issue sprints\n\nCaused by:\n    HTTP 404 from "));
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace qlt::testing
