#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "in_process.hpp"
#include "qlt/runtime.hpp"
#include "tracker_session.hpp"

extern char** environ;

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> environment_entries() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

// Log lines carry their time; the rest of each line must match.
std::string without_times(const std::string& text) {
    static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z)");
    return std::regex_replace(text, time, "<time>");
}

class InProcess : public TrackerSession {
protected:
    InProcess() {
        tracker.answer("GET", "/api/users/me", Reply::json(R"({"login":"u1","fullName":"U \u001b One"})"));
        tracker.answer("GET", "/api/agiles", Reply::text(500, "<html>down</html>"));
    }

    [[nodiscard]] RunOptions options() const {
        RunOptions options;
        options.env = home.env();
        options.env["QUILLET_LOG"] = "trace";
        options.working_directory = home.root();
        return options;
    }

    [[nodiscard]] std::vector<std::string> with_config(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--config", config_file().string()});
        return args;
    }
};

// Log lines, an error report, a parse exit and a usage error: what the executable prints and
// how it ends, the in-process entry prints and ends too.
TEST_F(InProcess, PrintsAndEndsAsTheExecutableDoes) {
    struct Line {
        std::vector<std::string> args;
        std::string shows;  // in the executable's output, so the line takes the path it is meant to
    };
    const std::vector<Line> lines = {
        {with_config({"board", "list"}), "retrying GET"},
        {with_config({"user", "me"}), "u1 (U \\u{1b} One)"},
        {with_config({"user", "me", "--no-such-option"}), "--no-such-option"},
        {{"--help"}, "Usage: qlt"},
        {{"--config", (home.root() / "missing.yml").string(), "config", "show"}, "Error: "},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line.args));
        const RunResult own = run_qlt(line.args, options());
        EXPECT_THAT(own.out + own.err, HasSubstr(line.shows));
        const RunResult in_process = run_qlt_in_process(line.args, options());
        EXPECT_EQ(in_process.status, own.status);
        EXPECT_EQ(without_times(in_process.out), without_times(own.out));
        EXPECT_EQ(without_times(in_process.err), without_times(own.err));
    }
}

// The environment, working directory, run flags, log output and SIGPIPE's disposition are as
// the run found them, so the next run starts afresh: its logging installs again.
TEST_F(InProcess, LeavesTheProcessAsItFoundIt) {
    ::setenv("QUILLET_INSTANCE", "from-the-test", 1);
    const auto environment = environment_entries();
    const auto directory = std::filesystem::current_path();
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);

    for (int run = 0; run < 2; ++run) {
        const RunResult result = run_qlt_in_process(with_config({"board", "list", "-q", "--dry-run"}), options());
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.out, HasSubstr("retrying GET")) << "run " << run;
        EXPECT_EQ(environment_entries(), environment);
        EXPECT_EQ(std::filesystem::current_path(), directory);
        EXPECT_FALSE(runtime::is_quiet());
        EXPECT_FALSE(runtime::is_dry_run());
        struct sigaction after {};
        ::sigaction(SIGPIPE, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
    ::unsetenv("QUILLET_INSTANCE");
}

}  // namespace
}  // namespace qlt::testing
