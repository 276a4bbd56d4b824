/*
 * End-to-end tests of the sprint commands run against a fake tracker with two boards, and the
 * configured board is Team. Each command first lists the boards to turn the board name into an id,
 * then reads or writes that board's sprints. The current sprint is the one whose id matches the
 * board's currentSprint. Writes send days as epoch milliseconds and report what the tracker sent
 * back, and dry runs still read but send no write.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

// Team's currentSprint id 1-2 is S2 in its sprint list; Ops has no current sprint.
constexpr const char* boards = R"([{"id":"108-1","name":"Team","currentSprint":{"id":"1-2","$type":"Sprint"}},)"
                               R"({"id":"108-2","name":"Ops","currentSprint":null}])";
constexpr const char* pages = "?fields=id,name,isCurrent,start,finish&$top=100&$skip=0";
// Writes ask for archived as well as the read fields.
constexpr const char* write_fields = "?fields=id,name,isCurrent,start,finish,archived";

class SprintCommands : public TrackerSession {
protected:
    SprintCommands() {
        // Each test starts with board_name Team in the config, which a blank --board falls back
        // to.
        write_config("board_name: \"Team\"\n");
        tracker.answer("GET", "/api/agiles", Reply::json(boards));
        tracker.answer("GET", "/api/agiles/108-1/sprints",
                       Reply::json(R"([{"id":"1-1","name":"S1"},{"id":"1-2","name":"S2"},{"id":"1-3","name":"S3"}])"));
        tracker.answer("GET", "/api/agiles/108-2/sprints", Reply::json("[]"));
    }
};

TEST_F(SprintCommands, ListMarksTheBoardsCurrentSprintOfTheConfiguredBoard) {
    // --board is all blanks, so the configured Team is used, and S2 gets the star and [current].
    const auto result = qlt({"-q", "sprint", "list", "--board", " \t"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Sprints in board 'Team':\n  S1\n* S2 [current]\n  S3\n");
    // Only the board list and Team's sprints are read.
    EXPECT_THAT(targets(), ElementsAre("GET /api/agiles?fields=id,name,currentSprint(id)&$top=100&$skip=0",
                                       std::string("GET /api/agiles/108-1/sprints") + pages));
    EXPECT_EQ(qlt({"sprint", "list", "--board", "Ops", "--json"}).out, "[]\n");
}

TEST_F(SprintCommands, CurrentNamesTheBoardsCurrentSprintOrNone) {
    EXPECT_EQ(qlt({"sprint", "current"}).out, "Current sprint for board 'Team': S2\n");
    // Ops has no current sprint: text says so, and JSON prints null.
    EXPECT_EQ(qlt({"sprint", "current", "--board", "Ops"}).out, "No sprints found for board 'Ops'.\n");
    EXPECT_EQ(qlt({"sprint", "current", "--board", "Ops", "--json"}).out, "null\n");
}

TEST_F(SprintCommands, WithoutABoardNothingIsSent) {
    // With board_name gone and a blank --board, there is nothing to resolve, so not even the board
    // list is fetched.
    write_config("");
    const auto result = qlt({"sprint", "list", "--board", " "});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: no board specified: pass --board <name> or set `config set board <name>`\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(SprintCommands, CreateAndUpdateReportTheNameTheTrackerSentBack) {
    tracker.answer("POST", "/api/agiles/108-1/sprints", Reply::json(R"({"id":"1-9","name":"S9"})"));
    tracker.answer("POST", "/api/agiles/108-1/sprints/1-2", Reply::json(R"({"id":"1-2","name":"S2b","archived":true})"));
    const auto created = qlt({"sprint", "create", "--name", "S9", "--finish", "2026-03-15", "--start", "2026-03-01"});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.out, "Created sprint 'S9' on board 'Team'.\n");
    EXPECT_EQ(tracker.requests().back().target, std::string("/api/agiles/108-1/sprints") + write_fields);
    // The body keeps the order name, start, finish whatever the option order. Each day is
    // milliseconds at UTC midnight: 1772323200000 / 86400000 = 20513 days after the epoch, and
    // finish is 1209600000 ms, 14 days, later.
    EXPECT_EQ(tracker.requests().back().body, R"({"name":"S9","start":1772323200000,"finish":1773532800000})");

    // S2 is found by name and written through its id 1-2; the JSON is the reply with its missing
    // fields filled in.
    const auto updated = qlt({"sprint", "update", "S2", "--name", "S2b", "--json"});
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out, R"({
  "id": "1-2",
  "name": "S2b",
  "isCurrent": false,
  "start": null,
  "finish": null,
  "archived": true
}
)");
    EXPECT_EQ(tracker.requests().back().target, std::string("/api/agiles/108-1/sprints/1-2") + write_fields);
}

TEST_F(SprintCommands, DryRunReadsButSendsNothingAndQuietKeepsItsLine) {
    const auto line = qlt({"--dry-run", "-q", "sprint", "update", "S3", "--start", "1969-12-31"});
    ASSERT_EQ(line.status, 0) << line.err;
    // The dry-run line is printed even with -q. The day before the epoch becomes -86400000, one
    // day of milliseconds below zero.
    EXPECT_EQ(line.out, std::string("DRY-RUN: would POST /api/agiles/108-1/sprints/1-3") + write_fields +
                            R"( with {"start":-86400000})" + "\n");
    const auto envelope = qlt({"--dry-run", "sprint", "create", "--name", "N", "--json"});
    EXPECT_EQ(envelope.out, R"({
  "board": "Team",
  "action": "sprint-create",
  "body": {
    "name": "N"
  },
  "dry_run": true,
  "ok": true
}
)");
    EXPECT_TRUE(tracker.requests("POST", "/api/agiles/108-1/sprints").empty());
    EXPECT_TRUE(tracker.requests("POST", "/api/agiles/108-1/sprints/1-3").empty());
    EXPECT_EQ(tracker.requests().size(), 3U);  // boards and sprints for the update, boards for the create
}

TEST_F(SprintCommands, RefusedInputNamesItsOption) {
    // The impossible --finish day is refused before any request, even though --start is valid, and
    // the error names the option.
    const auto result = qlt({"sprint", "update", "S2", "--start", "2026-03-01", "--finish", "2026-02-30"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: --finish\n\nCaused by:\n    expected YYYY-MM-DD, got `2026-02-30`\n");
    EXPECT_TRUE(tracker.requests().empty());
    const auto missing = qlt({"sprint", "update", "S7", "--name", ""});
    // An empty --name doesn't stop the update; it fails only when the lookup finds no S7.
    EXPECT_EQ(missing.err, "Error: update sprint\n\nCaused by:\n    sprint 'S7' not found on board 'Team'\n");
}

}  // namespace
}  // namespace qlt::testing
