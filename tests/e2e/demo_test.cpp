#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

// 2026-05-04 10:00 UTC: the demo's data set is laid out around this day.
constexpr std::int64_t demo_now = 1'777'888'800'000;
constexpr std::string_view demo_day = "2026-05-04";

std::string replaced(std::string text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The session scripts/demo runs: "$ " lines are shell lines, each followed by its standard
// output and a blank line. `qlt` there is the built qlt with the demo's configuration.
class DemoSession : public ::testing::Test {
protected:
    DemoSession() : tracker(0, [] { return demo_now; }) {
        std::filesystem::create_directories(work());
        std::ofstream(config()) << "url: \"" << tracker.url() << "\"\ntoken: \"" << DemoTracker::token << "\"\n";
    }

    [[nodiscard]] std::filesystem::path work() const { return home.root() / "work"; }
    [[nodiscard]] std::filesystem::path config() const { return home.root() / "demo.yml"; }

    // Each shell line as the session runs it, with its output and, when it fails, its status and errors.
    [[nodiscard]] std::string run(const std::string& line) const {
        RunOptions options;
        options.env = home.env();
        options.env["NO_COLOR"] = "1";
        options.env["TZ"] = "UTC";
        options.env["QLT"] = QLT_BINARY;
        options.env["QLT_CONFIG_FILE"] = config().string();
        options.working_directory = work();
        const RunResult result =
            run_program("bash", {"-c", "qlt() { \"$QLT\" --config \"$QLT_CONFIG_FILE\" \"$@\"; }\n" + line}, options);
        std::string shown = result.out;
        if (result.status != 0 || !result.err.empty()) {
            shown += "[status " + std::to_string(result.status) + "]\n" + result.err;
        }
        return shown;
    }

    TempHome home;
    DemoTracker tracker;
};

TEST_F(DemoSession, EveryCommandOfTheDemoGivesTheOutputItShows) {
    const std::string version = run_qlt({"version"}).out;
    ASSERT_FALSE(version.empty());
    const std::string session = read_text(std::string(QLT_SOURCE_DIR) + "/tests/support/demo/session.txt");
    ASSERT_FALSE(session.empty());

    std::string expected;
    std::string actual;
    std::istringstream lines(session);
    for (std::string line; std::getline(lines, line);) {
        line = replaced(line, "{today}", demo_day);
        expected += replaced(line, "{version}", version.substr(0, version.size() - 1)) + "\n";
        if (line.starts_with("$ ")) {
            actual += (actual.empty() ? "" : "\n") + line + "\n" + run(line.substr(2));
        }
    }
    EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace qlt::testing
