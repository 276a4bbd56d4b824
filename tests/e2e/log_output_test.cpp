/*
 * Runs the built qlt's `board list` against a fake tracker that answers the first agiles request
 * with 503 and later ones with a one-board JSON list, then checks how log events share standard
 * output with the table. The fixture writes a config holding the tracker address and a token
 * before any run. Each test passes extra environment variables and flags through board_list and
 * inspects the status and output. The tests check the retry line's exact format and position, that
 * `-vvv` alone or a malformed QUILLET_LOG adds nothing before the table, and the ANSI styling used
 * when NO_COLOR is empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "fake_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// `board list` against a tracker whose first answer fails, so the client logs its retry
// (a debug event of quillet_client::client) before the table is printed.
class LogOutput : public ::testing::Test {
protected:
    LogOutput() {
        // The token value here is what the first test later looks for in the output, so it must
        // stay distinctive.
        std::ofstream(config_path()) << "url: " << tracker_.url() << "\ntoken: perm:secret-token-value\n";
        // The 503 is queued ahead of the standing answer; the tests expect exactly one retry,
        // marked attempt=1, before the board list arrives.
        tracker_.queue("GET", "/api/agiles", Reply::text(503, "busy"));
        tracker_.answer("GET", "/api/agiles", Reply::json(R"([{"id":"1-0","name":"Main"}])"));
    }

    // `extra` is merged over the temporary home's variables, and `flags` go after `board list`, so
    // `-vvv` is given to the subcommand.
    RunResult board_list(Environment extra, std::vector<std::string> flags = {}) {
        RunOptions options;
        options.env = home_.env();
        options.env.merge(extra);
        std::vector<std::string> args{"--config", config_path().string(), "board", "list"};
        args.insert(args.end(), flags.begin(), flags.end());
        return run_qlt(args, options);
    }

    std::filesystem::path config_path() const { return home_.root() / "config.yaml"; }

    TempHome home_;
    FakeTracker tracker_;
};

// regex_match must cover the whole text before the table, so this allows exactly one line: a UTC
// timestamp with microseconds, the level, the target, then the url and attempt fields.
const std::regex retry_line(
    R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z DEBUG quillet_client::client: retrying GET url="[^"]+/api/agiles[^"]*" attempt=1\n)");

TEST_F(LogOutput, EventsSelectedByTheVariableInterleaveWithTheOutput) {
    const RunResult result = board_list({{"QUILLET_LOG", "quillet_client=debug"}, {"NO_COLOR", "1"}});
    ASSERT_EQ(result.status, 0) << result.err;
    // "+-" opens the table's top border, so everything before it is log output.
    const auto table = result.out.find("+-");
    ASSERT_NE(table, std::string::npos) << result.out;
    EXPECT_TRUE(std::regex_match(result.out.substr(0, table), retry_line)) << result.out;
    // Even at debug level, the token from the config must not appear.
    EXPECT_THAT(result.out, Not(HasSubstr("secret-token-value")));
}

TEST_F(LogOutput, WithoutTheVariableVerbosityDoesNotReachLibraryTargets) {
    const RunResult result = board_list({}, {"-vvv"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The table comes first, so no log line reached standard output.
    EXPECT_EQ(result.out.substr(0, 2), "+-") << result.out;
}

TEST_F(LogOutput, MalformedVariableIsIgnoredAsAWhole) {
    // One bad directive drops the whole value, including the valid quillet_client=debug.
    const RunResult result = board_list({{"QUILLET_LOG", "quillet_client=debug,nonsense"}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 2), "+-") << result.out;
}

TEST_F(LogOutput, LinesAreStyledUnlessNoColorIsNonEmptyEvenWhenPiped) {
    // NO_COLOR is set but empty, and the run has no terminal, yet styling is still expected: 2m
    // dims the target and 34m colours the level blue.
    const RunResult styled = board_list({{"QUILLET_LOG", "debug"}, {"NO_COLOR", ""}});
    ASSERT_EQ(styled.status, 0) << styled.err;
    EXPECT_THAT(styled.out, HasSubstr("\x1b[2mquillet_client::client:\x1b[0m"));
    EXPECT_THAT(styled.out, HasSubstr("\x1b[34mDEBUG\x1b[0m"));
}

}  // namespace
}  // namespace qlt::testing
