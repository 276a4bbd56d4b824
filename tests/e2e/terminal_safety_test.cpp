/*
 * Every command runs against a tracker with hostile replies, once plain, once with --dry-run and
 * once with -v. Neither its stdout nor its stderr may hold any of a fixed set of raw control
 * sequences.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "every_command.hpp"
#include "hostile_tracker.hpp"

namespace qlt::testing {
namespace {

// The first raw escape, bell, carriage return, C1 control or bidirectional control in `text`.
std::string first_raw_control(std::string_view text) {
    // The C1 control is sought in its two-byte UTF-8 form. An empty result means clean, so a
    // failure prints the offending text.
    for (const std::string_view raw : {"\x1b", "\x07", "\r", "\xc2\x9b", "\u202e", "\u2066"}) {
        if (const auto at = text.find(raw); at != std::string_view::npos) {
            return "raw control at byte " + std::to_string(at) + " in:\n" + std::string(text);
        }
    }
    return "";
}

using TerminalSafety = CommandSweep;

TEST_P(TerminalSafety, HostileTrackerTextNeverReachesTheTerminalRaw) {
    tracker.set_default(hostile_reply);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--dry-run"}, {"-v"}}) {
        SCOPED_TRACE(::testing::PrintToString(extra));
        const RunResult result = run(extra);
        EXPECT_EQ(first_raw_control(result.out), "");
        EXPECT_EQ(first_raw_control(result.err), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, TerminalSafety, ::testing::ValuesIn(every_command()), sweep_test_name);

}  // namespace
}  // namespace qlt::testing
