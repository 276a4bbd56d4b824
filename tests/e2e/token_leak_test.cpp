#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "every_command.hpp"
#include "fake_tracker.hpp"
#include "hostile_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

constexpr std::string_view token = "perm:leak-check.c2VjcmV0.Zz9Y";
// A part of the token long enough to prove it leaked, short enough to catch a truncated copy.
constexpr std::string_view token_part = "c2VjcmV0.Zz9Y";

enum class Mode { answers, redirect_elsewhere, server_error };

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class TokenLeak : public ::testing::TestWithParam<CommandLine> {
protected:
    TokenLeak() {
        std::filesystem::create_directories(work_dir());
        std::ofstream(work_dir() / "article.md") << "---\nid: A-1\ntitle: T\n---\nbody\n";
        std::ofstream(work_dir() / "attach.txt") << "bytes\n";
        elsewhere.set_default(Reply::json(R"({"error":"Unauthorized"})", 401));
    }

    [[nodiscard]] std::filesystem::path work_dir() const { return home.root() / "work"; }
    [[nodiscard]] std::filesystem::path config_file() const { return home.root() / "tracker.yml"; }

    void serve(Mode mode) {
        switch (mode) {
            case Mode::answers: tracker.set_default(hostile_reply); break;
            case Mode::redirect_elsewhere:
                tracker.set_default([this](const RecordedRequest& request) {
                    return Reply::redirect(elsewhere.url() + request.target, 307);
                });
                break;
            case Mode::server_error: tracker.set_default(Reply::text(500, "<html>Internal error</html>")); break;
        }
    }

    RunResult run(std::vector<std::string> args, const std::string& stdin_text) const {
        std::ofstream(config_file(), std::ios::trunc)
            << "url: \"" << tracker.url() << "\"\ntoken: \"" << token << "\"\nboard: B1\n";
        args = with_url(std::move(args), tracker.url());
        args.insert(args.begin(), {"-vvv", "--config", config_file().string()});
        RunOptions options;
        options.env = home.env();
        options.env["QUILLET_LOG"] = "trace";
        options.env["NO_COLOR"] = "1";
        options.stdin_text = stdin_text;
        options.working_directory = work_dir();
        options.time_limit = std::chrono::seconds(30);
        return run_qlt(args, options);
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

    TempHome home;
    FakeTracker tracker;
    FakeTracker elsewhere;
};

TEST_P(TokenLeak, TheTokenIsInNoOutputNoFileAndGoesToNoOtherOrigin) {
    const CommandLine& line = GetParam();
    for (const Mode mode : {Mode::answers, Mode::redirect_elsewhere, Mode::server_error}) {
        serve(mode);
        for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--dry-run"}, {"--json"}}) {
            auto args = line.args;
            args.insert(args.end(), extra.begin(), extra.end());
            SCOPED_TRACE(::testing::PrintToString(args) + " mode " + std::to_string(static_cast<int>(mode)));
            const RunResult result = run(args, line.stdin_text);
            EXPECT_FALSE(result.timed_out);
            if (extra.empty()) {
                EXPECT_NE(result.status, 2) << "not a valid command line: " << result.err;
            }
            EXPECT_EQ(result.out.find(token_part), std::string::npos) << result.out;
            EXPECT_EQ(result.err.find(token_part), std::string::npos) << result.err;
            expect_no_file_holds_the_token();
        }
    }
    for (const auto& request : elsewhere.requests()) {
        for (const auto& [name, value] : request.headers) {
            EXPECT_EQ(value.find(token_part), std::string::npos) << name << " sent to another origin";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, TokenLeak, ::testing::ValuesIn(every_command()),
                         [](const ::testing::TestParamInfo<CommandLine>& info) {
                             std::string name;
                             for (const char c : command_name(info.param)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace qlt::testing
