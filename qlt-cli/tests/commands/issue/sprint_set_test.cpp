/*
 * Tests `issue sprint set`, which moves one or more issues into a sprint of an agile board with
 * one tracker command of the form "Board {board} {sprint}". The board and sprint come from flags
 * or from the instance config. When no sprint is named, it is read from the board: the board's
 * current-sprint mark wins, and otherwise the sprint whose dates contain the fixture's clock.
 * Names containing braces are refused before sending, and tracker text is escaped in printed lines
 * but sent exactly.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class IssueSprintSet : public CommandTest {
protected:
    // The configured board and sprint, as `config set` would store them.
    void configure(const std::string& extra) const {
        // Replaces the "test" instance config with the fake tracker's URL and token plus `extra`,
        // so a test can add a board or a default sprint.
        files.add_instance("test", "url: " + tracker.url() + "\ntoken: " + std::string(token) + "\n" + extra);
    }
    // The board's current sprint is the tracker's mark; "null" when the board has none.
    void serve_board(const std::string& sprints, const std::string& current = "null") {
        // The board "Main" has the id "b1". `current` is spliced in as raw JSON, so callers pass
        // an object such as `{"id":"a"}` or leave the default "null".
        tracker.answer("GET", "/api/agiles", Reply::json(R"([{"id":"b1","name":"Main","currentSprint":)" + current + "}]"));
        // Sprint list of board b1. Resolution reads it only when no sprint name is given.
        tracker.answer("GET", "/api/agiles/b1/sprints", Reply::json(sprints));
    }
};

TEST_F(IssueSprintSet, SeveralIssuesGoIntoTheSprintWithOneCommand) {
    configure("board_name: Main\n");
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    // The sprint comes from `--sprint` and the board from config, so no board or sprint lookup is
    // needed. The only request is the command.
    const auto result = qlt({"issue", "sprint", "set", "ABC-1", "ABC-2", "--sprint", "Sprint 5"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out, "Sprint updated for ABC-1, ABC-2 -> Sprint 5 (Main).\n");
    const auto requests = tracker.requests();
    ASSERT_EQ(requests.size(), 1U);
    // Both issues go in one command body. Board and sprint names are each wrapped in braces.
    EXPECT_EQ(requests[0].body,
              R"({"query":"Board {Main} {Sprint 5}","issues":[{"idReadable":"ABC-1"},{"idReadable":"ABC-2"}]})");
}

TEST_F(IssueSprintSet, TheCurrentSprintIsChosenWhenNoneIsNamed) {
    // The fixture's clock reads 2025-03-14 12:00 UTC: only S1's dates hold it.
    serve_board(R"([{"id":"a","name":"S9","start":1,"finish":1741910400000},)"
                R"({"id":"b","name":"S1","start":1741910400000,"finish":1742083200000}])");
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--board", "Main"}).out, "Sprint updated for ABC-1 -> S1 (Main).\n");
    EXPECT_EQ(tracker.requests("POST", "/api/commands").at(0).body,
              R"({"query":"Board {Main} {S1}","issues":[{"idReadable":"ABC-1"}]})");
}

TEST_F(IssueSprintSet, TheBoardsMarkWinsOverTheDates) {
    // S1 is the board's current sprint, though only S2's dates hold the fixture's clock.
    serve_board(R"([{"id":"a","name":"S1","start":1741219200000,"finish":1741824000000},)"
                R"({"id":"b","name":"S2","start":1741910400000,"finish":1742083200000}])",
                R"({"id":"a","$type":"Sprint"})");
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "ABC-2", "--board", "Main"}).out,
              "Sprint updated for ABC-1, ABC-2 -> S1 (Main).\n");
    EXPECT_EQ(tracker.requests("POST", "/api/commands").at(0).body,
              R"({"query":"Board {Main} {S1}","issues":[{"idReadable":"ABC-1"},{"idReadable":"ABC-2"}]})");
}

TEST_F(IssueSprintSet, TheConfiguredSprintSavesTheSprintRead) {
    // The configured `default_sprint` is used in place of a sprint lookup. A dry run therefore
    // needs no request at all.
    configure("board_name: Main\ndefault_sprint: Sprint 7\n");
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--dry-run"}).out,
              "DRY-RUN: would move ABC-1 to sprint Sprint 7 on board Main.\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueSprintSet, BoardAndSprintResolutionFailuresArePlain) {
    // A `--board` of only spaces counts as no board. The error is raised before any request.
    const auto no_board = qlt({"issue", "sprint", "set", "ABC-1", "--board", "  "});
    EXPECT_EQ(no_board.error, "Error: no board specified: pass --board <name> or set `config set board <name>`\n");
    EXPECT_TRUE(tracker.requests().empty());

    tracker.answer("GET", "/api/agiles", Reply::json(R"([{"id":"b1","name":"Main"}])"));
    // Board names match case-sensitively: "main" does not find "Main", and the failure is reported
    // under "list sprints".
    const auto unknown = qlt({"issue", "sprint", "set", "ABC-1", "--board", "main"});
    EXPECT_EQ(unknown.error, "Error: list sprints\n\nCaused by:\n    board 'main' not found\n");

    // The board exists but has no sprints and no current mark, so the sprint cannot be chosen.
    serve_board("[]");
    const auto empty = qlt({"issue", "sprint", "set", "ABC-1", "--board", "Main"});
    EXPECT_EQ(empty.error,
              "Error: could not determine current sprint for board 'Main' (no sprints found); pass --sprint <name>\n");
    EXPECT_TRUE(tracker.requests("POST", "/api/commands").empty());
}

TEST_F(IssueSprintSet, ABlankConfiguredBoardIsRefusedOnlyWhenSending) {
    // A configured board of only spaces is not trimmed away: the dry run prints it as is. A real
    // run refuses it only when building the command, and still before any request.
    configure("board_name: '   '\n");
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--sprint", "S", "--dry-run"}).out,
              "DRY-RUN: would move ABC-1 to sprint S on board    .\n");
    const auto real = qlt({"issue", "sprint", "set", "ABC-1", "--sprint", "S"});
    EXPECT_EQ(real.error, "Error: apply sprint to issues\n\nCaused by:\n    board name is required\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueSprintSet, ANameHoldingABraceIsRefusedBeforeTheCommandIsSent) {
    // Expected error for a name that contains a brace. The name is shown inside backticks and the
    // cause is put under "apply sprint to issues".
    const auto refused = [](const std::string& name) {
        return "Error: apply sprint to issues\n\nCaused by:\n    cannot put `" + name +
               "` into a tracker command: it contains a brace\n";
    };
    // The board's current sprint has a name with braces that would end the sprint part of the
    // command early, so the command is refused.
    serve_board(R"([{"id":"a","name":"Sprint 9} tag escalated {x"}])", R"({"id":"a"})");
    const auto picked = qlt({"issue", "sprint", "set", "ABC-1", "--board", "Main"});
    EXPECT_EQ(picked.status, 1);
    EXPECT_EQ(picked.error, refused("Sprint 9} tag escalated {x"));
    // The brace check also covers a sprint given on the command line, a board name, and a sprint
    // from config.
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--board", "Main", "--sprint", "S{1"}).error, refused("S{1"));
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--board", "Ma}in", "--sprint", "S1"}).error, refused("Ma}in"));
    configure("board_name: Main\ndefault_sprint: '{x'\n");
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1"}).error, refused("{x"));
    EXPECT_TRUE(tracker.requests("POST", "/api/commands").empty());
}

TEST_F(IssueSprintSet, EnvelopesAndQuiet) {
    configure("board_name: Main\n");
    // Expected JSON envelope for two issues in the sprint "S 5". Only `dry_run` changes between a
    // dry run and a real run.
    const auto envelope = [](bool dry_run) {
        return std::string("{\n  \"issues\": [\n    \"ABC-1\",\n    \"ABC-2\"\n  ],\n  \"action\": \"sprint-set\",\n"
                           "  \"board\": \"Main\",\n  \"sprint\": \"S 5\",\n  \"dry_run\": ") +
               (dry_run ? "true" : "false") + ",\n  \"ok\": true\n}\n";
    };
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "ABC-2", "--sprint", "S 5", "--dry-run", "--json", "-q"}).out,
              envelope(true));
    // `-q` silences the plain line in both modes, but not the JSON envelope.
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--sprint", "S 5", "--dry-run", "-q"}).out, "");
    EXPECT_TRUE(tracker.requests().empty());
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "ABC-2", "--sprint", "S 5", "--json", "-q"}).out, envelope(false));
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--sprint", "S 5", "-q"}).out, "");
}

TEST_F(IssueSprintSet, ATrackerSprintNameIsSanitisedInTheLineButSentExactly) {
    serve_board(R"([{"id":"a","name":"S\u001b[31m1"}])", R"({"id":"a"})");
    tracker.answer("POST", "/api/commands", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "sprint", "set", "ABC-1", "--board", "Main"}).out,
              "Sprint updated for ABC-1 -> S\\u{1b}[31m1 (Main).\n");
    // The command keeps the name byte for byte, re-escaped only as JSON in the body.
    EXPECT_EQ(tracker.requests("POST", "/api/commands").at(0).body,
              "{\"query\":\"Board {Main} {S\\u001b[31m1}\",\"issues\":[{\"idReadable\":\"ABC-1\"}]}");
}

}  // namespace
}  // namespace qlt::testing
