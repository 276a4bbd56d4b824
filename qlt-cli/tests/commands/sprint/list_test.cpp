/*
 * Checks `sprint list` and `sprint current` for the board Team, which the constructor makes the
 * tracker's only board. The current sprint is the one named by the board's currentSprint mark when
 * there is one; otherwise it is the sprint whose start and finish hold the fixture's clock. The
 * text listing makes tracker text harmless for a terminal, while JSON keeps it exactly as sent.
 */
#include <algorithm>
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class SprintList : public CommandTest {
protected:
    SprintList() { tracker.answer("GET", "/api/agiles", Reply::json(R"([{"id":"1","name":"Team"}])")); }

    // The tracker keeps the current-sprint mark on the board.
    void mark_current(const std::string& sprint_id) {
        // Replaces the constructor's board answer, so it must run before the command. sprint_id is
        // spliced into the JSON unescaped, so it must not contain quotes or backslashes.
        tracker.answer("GET", "/api/agiles",
                       Reply::json(R"([{"id":"1","name":"Team","currentSprint":{"id":")" + sprint_id + R"(","$type":"Sprint"}}])"));
    }
};

// The fixture's clock reads 2025-03-14 12:00 UTC: only S2's dates hold it.
constexpr const char* two_sprints = R"([{"id":"a","name":"S1","start":1741219200000,"finish":1741824000000},)"
                                    R"({"id":"b","name":"S2","start":1741910400000,"finish":1742083200000}])";

TEST_F(SprintList, TrackerTextIsMadeHarmlessOnlyInTheListing) {
    mark_current("s");
    // The sprint's id matches the mark, and its name holds an escape byte, a newline and a U+202E
    // character.
    tracker.answer("GET", "/api/agiles/1/sprints", Reply::json(R"([{"id":"s","name":"\u001b[2JS1\nS2\u202e"}])"));
    const auto text = qlt({"sprint", "list", "--board", "Team"});
    ASSERT_EQ(text.status, 0) << text.error;
    // Neither the escape byte nor the UTF-8 bytes of U+202E reach the text output.
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.out.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_THAT(text.out, ::testing::StartsWith("Sprints in board 'Team':\n* "));
    EXPECT_THAT(text.out, ::testing::EndsWith(" [current]\n"));
    // Exactly two newlines means the header and one row, so the newline inside the name was not
    // printed raw.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2);
    // JSON keeps the name as the tracker sent it, with the control characters written as JSON
    // escapes.
    EXPECT_THAT(qlt({"sprint", "list", "--board", "Team", "--json"}).out,
                ::testing::HasSubstr("\"name\": \"\\u001b[2JS1\\nS2\\u202e\""));
}

TEST_F(SprintList, CurrentFallsBackToTheSprintWhoseDatesHoldNow) {
    // The board has no currentSprint here, so the dates decide and S2 is chosen.
    tracker.answer("GET", "/api/agiles/1/sprints", Reply::json(two_sprints));
    EXPECT_EQ(qlt({"sprint", "current", "--board", "Team"}).out, "Current sprint for board 'Team': S2\n");
    // The listing marks a sprint only from the board's mark, so both rows get two spaces instead
    // of '* '.
    EXPECT_EQ(qlt({"sprint", "list", "--board", "Team"}).out, "Sprints in board 'Team':\n  S1\n  S2\n");
}

TEST_F(SprintList, TheBoardsMarkWinsOverTheDates) {
    mark_current("a");
    tracker.answer("GET", "/api/agiles/1/sprints", Reply::json(two_sprints));
    // S2's dates hold the clock, yet the mark on S1 wins.
    EXPECT_EQ(qlt({"sprint", "current", "--board", "Team"}).out, "Current sprint for board 'Team': S1\n");
    EXPECT_THAT(qlt({"sprint", "current", "--board", "Team", "--json"}).out,
                ::testing::HasSubstr("\"name\": \"S1\",\n  \"isCurrent\": true,"));
    EXPECT_EQ(qlt({"sprint", "list", "--board", "Team"}).out, "Sprints in board 'Team':\n* S1 [current]\n  S2\n");
    // The board lookup asks only for id, name and currentSprint(id), paging from $skip=0 with
    // $top=100.
    EXPECT_THAT(tracker.requests("GET", "/api/agiles").at(0).target,
                ::testing::StartsWith("/api/agiles?fields=id,name,currentSprint(id)&$top=100&$skip=0"));
}

}  // namespace
}  // namespace qlt::testing
