/*
 * For every command, a fragment of the token must appear in no output, no file and no request to
 * another origin. Each command runs at -vvv with trace logging against three tracker behaviours:
 * hostile answers, a 307 redirect to a second fake server, and a 500 page. Each behaviour is run
 * plain, with --dry-run and with --json. The second server's recorded headers are checked once all
 * runs are done.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "every_command.hpp"
#include "hostile_tracker.hpp"

namespace qlt::testing {
namespace {

// A part of the token long enough to prove it leaked, short enough to catch a truncated copy.
constexpr std::string_view token_part = "c2VjcmV0.Zz9Y";

enum class Mode { answers, redirect_elsewhere, server_error };

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class TokenLeak : public CommandSweep {
protected:
    // The other origin refuses every request with 401.
    TokenLeak() { elsewhere.set_default(Reply::json(R"({"error":"Unauthorized"})", 401)); }

    void serve(Mode mode) {
        switch (mode) {
            case Mode::answers: tracker.set_default(hostile_reply); break;
            case Mode::redirect_elsewhere:
                tracker.set_default([this](const RecordedRequest& request) {
                    // A 307 keeps the method and the body, and the same target is asked of the
                    // other server.
                    return Reply::redirect(elsewhere.url() + request.target, 307);
                });
                break;
            case Mode::server_error: tracker.set_default(Reply::text(500, "<html>Internal error</html>")); break;
        }
    }

    // Every file under the temporary home but the configuration file the test wrote and the
    // instance files, whose job is to hold a token.
    void expect_no_file_holds_the_token() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.root())) {
            if (!entry.is_regular_file() || entry.path() == config_file()) continue;
            if (entry.path().parent_path() == home.config_home() / "quillet") continue;
            EXPECT_EQ(read_whole(entry.path()).find(token_part), std::string::npos) << entry.path();
        }
    }

    FakeTracker elsewhere;
};

TEST_P(TokenLeak, TheTokenIsInNoOutputNoFileAndGoesToNoOtherOrigin) {
    for (const Mode mode : {Mode::answers, Mode::redirect_elsewhere, Mode::server_error}) {
        serve(mode);
        for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--dry-run"}, {"--json"}}) {
            SCOPED_TRACE(::testing::PrintToString(extra) + " mode " + std::to_string(static_cast<int>(mode)));
            std::vector<std::string> args = {"-vvv"};
            args.insert(args.end(), extra.begin(), extra.end());
            const RunResult result = run(args, {{"QUILLET_LOG", "trace"}});
            EXPECT_FALSE(result.timed_out);
            if (extra.empty()) {
                // Status 2 means the arguments were rejected; only the plain run is held to this.
                EXPECT_NE(result.status, 2) << "not a valid command line: " << result.err;
            }
            EXPECT_EQ(result.out.find(token_part), std::string::npos) << result.out;
            EXPECT_EQ(result.err.find(token_part), std::string::npos) << result.err;
            // Files are checked after every run, so a leak is tied to the run that wrote it.
            expect_no_file_holds_the_token();
        }
    }
    // Headers from all three modes are checked here, after the last run.
    for (const auto& request : elsewhere.requests()) {
        for (const auto& [name, value] : request.headers) {
            EXPECT_EQ(value.find(token_part), std::string::npos) << name << " sent to another origin";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, TokenLeak, ::testing::ValuesIn(every_command()), sweep_test_name);

}  // namespace
}  // namespace qlt::testing
