/*
 * Tests run_captured by starting /bin/sh scripts through a helper with a default ten-second limit.
 * Each test checks the captured standard output and error and which ending variant came back:
 * Exited, Signalled or TimedOut. Some tests first change the calling process's signal state, to
 * show the child does not inherit it.
 */
#include "qlt/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <system_error>

#include "qlt/ignored_signals.hpp"
#include "quillet_client/files.hpp"

namespace qlt::process {
namespace {

Captured shell(const std::string& script, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return run_captured("/bin/sh", {"-c", script}, limit);
}

TEST(RunCaptured, CapturesBothStreamsAndHowTheProgramEnded) {
    // The read fails on the empty standard input, so " eof" follows "out" on standard output.
    const Captured done = shell("printf out; printf err >&2; read line || printf ' eof'; exit 7");
    EXPECT_EQ(done.out, "out eof");  // standard input is empty
    EXPECT_EQ(done.err, "err");
    ASSERT_TRUE(std::holds_alternative<Exited>(done.ending));
    EXPECT_EQ(std::get<Exited>(done.ending).code, 7);

    // Signals the caller holds back are not held back in the program.
    const quillet_client::files::SignalsBlocked blocked;
    // Even with the caller holding SIGTERM back, the shell is still killed by its own signal.
    const Captured killed = shell("kill -TERM $$");
    ASSERT_TRUE(std::holds_alternative<Signalled>(killed.ending));
    EXPECT_EQ(std::get<Signalled>(killed.ending).signal, SIGTERM);
}

TEST(RunCaptured, TheProgramDoesNotInheritTheSignalsQltIgnores) {
    ignore_signals_reported_as_errors();
    const Captured child = shell("grep '^SigIgn:' /proc/$$/status");
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    // SigIgn is a hexadecimal mask, so the text after the colon is parsed in base 16.
    const unsigned long ignored = std::stoul(child.out.substr(child.out.find(':') + 1), nullptr, 16);
    // Signal n sits at bit n-1, so SIGPIPE (13) is checked at bit 12.
    EXPECT_EQ(ignored & ((1UL << (SIGPIPE - 1)) | (1UL << (SIGXFSZ - 1))), 0UL) << child.out;
}

TEST(RunCaptured, KillsTheProgramWhenTheLimitRunsOut) {
    const auto start = std::chrono::steady_clock::now();
    const Captured slow = shell("printf started; sleep 30", std::chrono::milliseconds(300));
    EXPECT_TRUE(std::holds_alternative<TimedOut>(slow.ending));
    // Ending well before the 30-second sleep shows that the limit, not the script, stopped the
    // program.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(RunCaptured, AProgramThatCannotStartThrows) {
    EXPECT_THROW(static_cast<void>(run_captured("/nonexistent/qlt", {}, std::chrono::seconds(1))), std::system_error);
}

}  // namespace
}  // namespace qlt::process
