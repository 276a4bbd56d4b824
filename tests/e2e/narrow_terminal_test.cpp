#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

// 2026-05-04 10:00 UTC, so the demo's dates are fixed.
constexpr std::int64_t fixed_demo_day = 1'777'888'800'000;

// How often `word` stands whole in `text`, between a cell's spaces.
std::size_t whole_count(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    const std::string spaced = " " + word + " ";
    for (auto at = text.find(spaced); at != std::string::npos; at = text.find(spaced, at + 1)) {
        ++count;
    }
    return count;
}

// The built qlt on the demo tracker's data.
class DemoTables : public ::testing::Test {
protected:
    DemoTables() : tracker(0, [] { return fixed_demo_day; }) {
        std::ofstream(config()) << "url: \"" << tracker.url() << "\"\ntoken: \"" << DemoTracker::token << "\"\n";
    }

    [[nodiscard]] std::filesystem::path config() const { return home.root() / "demo.yml"; }

    // Standard output a terminal of `terminal_width` columns, or a pipe without one.
    [[nodiscard]] RunResult qlt(std::vector<std::string> args, std::optional<unsigned short> terminal_width) const {
        RunOptions options;
        options.env = home.env();
        options.env["TZ"] = "UTC";
        options.terminal_width = terminal_width;
        args.insert(args.begin(), {"--config", config().string()});
        return run_qlt(args, options);
    }

    TempHome home;
    DemoTracker tracker;
};

// An id or a date broken over two lines of its cell cannot be copied into the next command, nor
// "N/A" read: in 80 columns each stands whole as often as in a pipe, where every cell has one line.
TEST_F(DemoTables, EachIdAndDateIsWholeOnOneLineInAnEightyColumnTerminal) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {{"list", "-a", "unassigned"}, {"DEMO-4", "OPS-1", "N/A"}},
        {{"issue", "timeline", "DEMO-2", "DEMO-3", "DEMO-5"},
         {"DEMO-2", "DEMO-3", "DEMO-5", "2026-04-29", "2026-05-01", "2026-05-05", "2026-05-08", "2026-05-03",
          "2026-05-04"}},
        // One cell too many for the floors: a summary word gives it up, not a date.
        {{"issue", "timeline", "DEMO-2", "DEMO-3", "DEMO-7"},
         {"2026-04-29", "2026-05-01", "2026-05-05", "2026-05-08", "2026-05-12", "2026-05-16"}},
    };
    for (const Case& c : cases) {
        const RunResult piped = qlt(c.args, std::nullopt);
        const RunResult terminal = qlt(c.args, 80);
        ASSERT_EQ(terminal.status, 0) << terminal.err;
        std::istringstream lines(terminal.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80U) << line;
        }
        for (const std::string& word : c.words) {
            EXPECT_GT(whole_count(piped.out, word), 0U) << word << "\n" << piped.out;
            EXPECT_EQ(whole_count(terminal.out, word), whole_count(piped.out, word)) << word << "\n" << terminal.out;
        }
    }
}

}  // namespace
}  // namespace qlt::testing
