/*
 * Checks confirm(), which writes a prompt, reads one answer line and goes on only for y or yes in
 * any case, with white space around it allowed. RunFlags, taking quiet then dry-run as the report
 * tests pass them, holds those flags while it lives. Confirm::skip or dry-run makes confirm go on
 * without prompting, and quiet still asks.
 */
#include "commands/toolkit/confirm.hpp"

#include <gtest/gtest.h>

#include "commands/fixture.hpp"
#include "qlt/io.hpp"

namespace qlt::commands {
namespace {

using testing::RunFlags;

TEST(Confirm, OnlyYOrYesGoesOn) {
    struct Case {
        const char* input;
        bool yes;
    };
    // Only the first line is read, so a leading empty line refuses even with y after it.
    // Non-breaking spaces count as white space, and partial words or extra words are refused.
    for (const auto& c : {Case{"y\n", true}, Case{"Y", true}, Case{"  yes \t\n", true}, Case{"YES\r\n", true},
                          Case{"\u00a0y\u00a0\n", true}, Case{"ye\n", false}, Case{"n\n", false}, Case{"\n", false},
                          Case{"", false}, Case{"yes please\n", false}, Case{"\ny\n", false}}) {
        TestIo io(c.input);
        EXPECT_EQ(confirm(io.io(), "Delete issue A-1? [y/N] ", Confirm::ask), c.yes) << '"' << c.input << '"';
        // Whatever the answer, the prompt is written exactly as given, with no newline added.
        EXPECT_EQ(io.out(), "Delete issue A-1? [y/N] ");
    }
}

TEST(Confirm, AsksNothingUnderYesOrDryRun) {
    TestIo yes("n\n");
    EXPECT_TRUE(confirm(yes.io(), "Delete? [y/N] ", Confirm::skip));
    // Quiet and dry-run are both on; since quiet alone still asks, it is dry-run that lets
    // Confirm::ask go on here.
    const RunFlags flags(true, true);
    TestIo dry("n\n");
    EXPECT_TRUE(confirm(dry.io(), "Delete? [y/N] ", Confirm::ask));
    // Neither call wrote a prompt, so both 'n' answers were left unread.
    EXPECT_EQ(yes.out() + dry.out(), "");
}

TEST(Confirm, QuietStillAsks) {
    const RunFlags flags(true, false);
    TestIo io("y\n");
    EXPECT_TRUE(confirm(io.io(), "Delete? [y/N] ", Confirm::ask));
    EXPECT_EQ(io.out(), "Delete? [y/N] ");
}

}  // namespace
}  // namespace qlt::commands
