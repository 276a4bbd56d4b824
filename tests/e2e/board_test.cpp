/*
 * Runs `board list` as a separate process against a fake tracker and checks its table and JSON
 * output, paging, error reporting and retry logging. The fixture constructor writes tracker.yml
 * into a fresh temporary home before any run, and board_list passes that file with --config. Tests
 * either give one standing answer per endpoint or queue a sequence of replies, then inspect the
 * requests the tracker recorded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "fake_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view token = "perm:board-test-token-5678";
// First page of the board query: at most 100 boards, skipping none; the second page uses
// $skip=100.
constexpr std::string_view boards_target = "/api/agiles?fields=id,name&$top=100&$skip=0";

class BoardListTest : public ::testing::Test {
protected:
    BoardListTest() {
        // The URL is written with a trailing slash, yet the expected request targets join the bare
        // tracker URL and /api/..., so the slash must not double up.
        std::ofstream(config_file()) << "url: \"" << tracker.url() << "/\"\ntoken: \"" << token << "\"\n";
    }

    [[nodiscard]] std::filesystem::path config_file() const { return home.root() / "tracker.yml"; }

    [[nodiscard]] RunResult board_list(std::vector<std::string> extra = {}, Environment env = {}) const {
        std::vector<std::string> args{"--config", config_file().string(), "board", "list"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunOptions options;
        options.env = home.env();
        options.env.merge(env);
        return run_qlt(args, options);
    }

    TempHome home;
    FakeTracker tracker;
};

TEST_F(BoardListTest, PrintsNameThenIdInTrackerOrder) {
    tracker.answer("GET", "/api/agiles",
                   Reply::json(R"([{"id":"108-2","name":"Team","$type":"Agile"},)"
                               R"({"id":"108-1","name":"Kanban","$type":"Agile"},)"
                               R"({"id":"108-3","name":"Team","$type":"Agile"}])"));

    const RunResult result = board_list();

    EXPECT_EQ(result.status, 0) << result.err;
    // Rows keep the tracker's order, duplicate names included, and a row of = signs separates the
    // header from the rows.
    EXPECT_EQ(result.out,
              "+------------+-------+\n"
              "| BOARD NAME | ID    |\n"
              "+====================+\n"
              "| Team       | 108-2 |\n"
              "|------------+-------|\n"
              "| Kanban     | 108-1 |\n"
              "|------------+-------|\n"
              "| Team       | 108-3 |\n"
              "+------------+-------+\n");
    const auto requests = tracker.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].target, boards_target);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + std::string(token));
}

TEST_F(BoardListTest, JsonKeepsIdAndNameOnly) {
    tracker.answer("GET", "/api/agiles", Reply::json(R"([{"name":"Team","$type":"Agile","id":"108-2"}])"));

    const RunResult result = board_list({"--json"});

    EXPECT_EQ(result.status, 0) << result.err;
    // The id comes first even though the reply listed name first, and $type is dropped.
    EXPECT_EQ(result.out, "[\n  {\n    \"id\": \"108-2\",\n    \"name\": \"Team\"\n  }\n]\n");
}

TEST_F(BoardListTest, ReadsEveryPage) {
    std::string boards = "[";
    // 150 boards exceed one page of 100, so the last board appears only if the client asks again
    // with $skip=100.
    for (int n = 1; n <= 150; ++n) {
        boards += (n == 1 ? "" : ",") + fmt::format(R"({{"id":"108-{}","name":"B{}"}})", n, n);
    }
    tracker.answer("GET", "/api/agiles", Reply::json(boards + "]"));

    const RunResult result = board_list({"--json"});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("\"id\": \"108-150\""));
    const auto requests = tracker.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].target, "/api/agiles?fields=id,name&$top=100&$skip=100");
}

TEST_F(BoardListTest, NoBoardsGiveAnEmptyArrayOrAHeaderOnlyTable) {
    tracker.answer("GET", "/api/agiles", Reply::json("[]"));

    const RunResult json = board_list({"--json"});
    const RunResult table = board_list();

    EXPECT_EQ(json.out, "[]\n");
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_THAT(table.out, ::testing::StartsWith("+------------+----+\n| BOARD NAME | ID |\n"));
    // The first line is 20 characters long with its newline, so the search starts at the header
    // row; the header is followed by the +==== line, so any match would be a board row.
    EXPECT_EQ(table.out.find("\n| ", 20), std::string::npos) << table.out;  // no row after the header
}

TEST_F(BoardListTest, ARejectedTokenFailsWithTheStatusErrorAsOnlyCause) {
    tracker.answer("GET", "/api/agiles", Reply::json(R"({"error":"Unauthorized"})", 401));

    const RunResult result = board_list();

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The error names the failed step first and gives the HTTP status, full URL and response body
    // as its only cause.
    EXPECT_EQ(result.err, "Error: fetch agile boards\n\nCaused by:\n    HTTP 401 from " + tracker.url() +
                              std::string(boards_target) + ": {\"error\":\"Unauthorized\"}\n");
    EXPECT_EQ(tracker.requests().size(), 1U);
}

TEST_F(BoardListTest, WithoutAnyInstanceTheLoadingErrorStandsAlone) {
    RunOptions options;
    options.env = home.env();

    // No --config is passed, so the tracker.yml the fixture wrote is not used, and the command
    // must fail before any request.
    const RunResult result = run_qlt({"board", "list"}, options);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: no instance configured. Run `qlt auth login --base-url <url>` to create one.\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(BoardListTest, RetriesShowAsDebugEventsWithoutTheToken) {
    // Two 503 replies precede the success, so the client logs retry attempts 1 and 2 and sends
    // three requests in all.
    tracker.queue("GET", "/api/agiles", Reply::text(503, "busy"));
    tracker.queue("GET", "/api/agiles", Reply::text(503, "busy"));
    tracker.queue("GET", "/api/agiles", Reply::json(R"([{"id":"108-2","name":"Team"}])"));

    // Debug events are enabled for the client module, and NO_COLOR keeps colour codes out so the
    // substrings below match.
    const RunResult result = board_list({}, {{"QUILLET_LOG", "quillet_client::client=debug"}, {"NO_COLOR", "1"}});

    EXPECT_EQ(result.status, 0) << result.err;
    const std::string url = "\"" + tracker.url() + std::string(boards_target) + "\"";
    EXPECT_THAT(result.out, HasSubstr("DEBUG quillet_client::client: retrying GET url=" + url + " attempt=1\n"));
    EXPECT_THAT(result.out, HasSubstr("DEBUG quillet_client::client: retrying GET url=" + url + " attempt=2\n"));
    EXPECT_THAT(result.out, HasSubstr("| Team       | 108-2 |"));
    EXPECT_THAT(result.out + result.err, Not(HasSubstr(token)));
    EXPECT_EQ(tracker.requests().size(), 3U);
}

}  // namespace
}  // namespace qlt::testing
