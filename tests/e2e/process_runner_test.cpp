/*
 * Tests the helpers the end-to-end tests rely on: run_program and run_qlt from process_runner,
 * plus TempHome. Most tests drive `/bin/sh -c` through sh, setting RunOptions fields such as
 * stdin_text, env, terminal_width, working_directory and time_limit, then check RunResult's out,
 * err, status and timed_out. Together they cover exact capture of large output, closed input, a
 * reduced environment that still passes sanitizer settings, a pseudo-terminal of a given width,
 * timeouts and failure to start. The last test checks that TempHome removes its directory tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Wraps a script in `/bin/sh -c`, using default options unless others are given.
RunResult sh(const std::string& script, const RunOptions& options = {}) {
    return run_program("/bin/sh", {"-c", script}, options);
}

TEST(ProcessRunner, CapturesBothStreamsAndTheExitStatus) {
    // No newlines are added or stripped, and the exit code comes back unchanged.
    const RunResult result = sh("printf 'to out'; printf 'to err' >&2; exit 3");
    EXPECT_EQ(result.out, "to out");
    EXPECT_EQ(result.err, "to err");
    EXPECT_EQ(result.status, 3);
    EXPECT_FALSE(result.timed_out);
}

TEST(ProcessRunner, OutputLargerThanAPipeBufferArrivesWhole) {
    RunOptions options;
    // 300000 bytes in and 200000 out on stderr are more than a pipe holds, so the test passes only
    // if input is fed while both outputs are drained.
    options.stdin_text = std::string(300000, 'x');
    const RunResult result = sh("cat; head -c 200000 /dev/zero >&2", options);
    EXPECT_EQ(result.out.size(), 300000u);
    EXPECT_EQ(result.err.size(), 200000u);
    EXPECT_EQ(result.status, 0);
}

TEST(ProcessRunner, StandardInputEndsWhenNoTextIsGiven) {
    // cat ends at once only if standard input is already at end, so "done" alone comes out.
    const RunResult result = sh("cat; echo done");
    EXPECT_EQ(result.out, "done\n");
}

TEST(ProcessRunner, EnvironmentHoldsOnlyPathAndWhatTheTestSets) {
    ::setenv("QUILLET_INSTANCE", "leaked", 1);
    ::setenv("QUILLET_LOG", "trace", 1);
    TempHome home;
    RunOptions options;
    options.env = home.env();
    // The QUILLET variables set just above are in the test process; the child must see only what
    // home.env() and PATH provide.
    const RunResult result = sh("env", options);
    ::unsetenv("QUILLET_INSTANCE");
    ::unsetenv("QUILLET_LOG");
    EXPECT_THAT(result.out, HasSubstr("HOME=" + home.home().string() + "\n"));
    EXPECT_THAT(result.out, HasSubstr("XDG_CONFIG_HOME=" + home.config_home().string() + "\n"));
    EXPECT_THAT(result.out, HasSubstr("PATH="));
    EXPECT_THAT(result.out, Not(HasSubstr("QUILLET")));
}

// A sanitizer build's child writes its reports where the run collects them, so they fail the run.
TEST(ProcessRunner, SanitizerSettingsReachTheChild) {
    // Each variable is saved, overridden and restored, so the test process's environment is
    // unchanged afterwards, including when the variable was unset.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* before = std::getenv(name);
        const std::optional<std::string> saved = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        ::setenv(name, "log_path=/reports/report", 1);
        // The child prints the value it received, without a newline.
        const RunResult result = sh(std::string("printf %s \"$") + name + "\"");
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
        EXPECT_EQ(result.out, "log_path=/reports/report") << name;
    }
}

TEST(ProcessRunner, TerminalHasTheGivenWidthAndDoesNotEchoInput) {
    RunOptions options;
    // With a width given, stdin and stdout are a terminal but stderr is not. `stty size` prints
    // rows then columns, here 24 and 57. The typed line must not be echoed, so it appears only
    // through "got".
    options.terminal_width = 57;
    options.stdin_text = "s3cret\n";
    const RunResult result =
        sh("test -t 0 && test -t 1 && ! test -t 2 && stty size && read line && echo \"got $line\"", options);
    EXPECT_EQ(result.out, "24 57\ngot s3cret\n");
    EXPECT_EQ(result.status, 0);
}

TEST(ProcessRunner, TerminalIsTheControllingTerminal) {
    RunOptions options;
    options.terminal_width = 80;
    options.stdin_text = "from tty\n";
    // /dev/tty opens the controlling terminal, so reading and writing there goes through the same
    // terminal the runner feeds and captures.
    const RunResult result = sh("read line < /dev/tty && echo \"$line\" > /dev/tty", options);
    EXPECT_EQ(result.out, "from tty\n");
}

TEST(ProcessRunner, TerminalInputEndsAfterTheText) {
    RunOptions options;
    options.terminal_width = 80;
    options.stdin_text = "partial";
    // The text has no newline, yet cat still ends; the bare echo then supplies the newline seen in
    // "partial\nend\n".
    const RunResult result = sh("cat; echo; echo end", options);
    EXPECT_EQ(result.out, "partial\nend\n");
}

TEST(ProcessRunner, RunsInTheGivenWorkingDirectory) {
    TempHome home;
    RunOptions options;
    options.working_directory = home.root();
    EXPECT_EQ(sh("pwd", options).out, home.root().string() + "\n");
}

TEST(ProcessRunner, KillsAProgramThatOverrunsItsTimeLimit) {
    RunOptions options;
    // Long enough for the shell to start and print on a loaded machine; the kill ends it either way.
    options.time_limit = std::chrono::milliseconds(1000);
    // The background sleep with wait keeps the shell alive past the limit. Output printed before
    // the kill is still captured, and the status is 128 + 9 for SIGKILL.
    const RunResult result = sh("echo started; sleep 30 & wait", options);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.out, "started\n");
    EXPECT_EQ(result.status, 128 + 9);
}

TEST(ProcessRunner, ReportsAProgramThatCannotStart) {
    // An absolute path that does not exist and a name not found on PATH both throw instead of
    // returning a status.
    EXPECT_THROW(static_cast<void>(run_program("/nonexistent/program", {})), std::runtime_error);
    EXPECT_THROW(static_cast<void>(run_program("no-such-program-anywhere", {})), std::runtime_error);
}

TEST(ProcessRunner, RunsTheBuiltExecutable) {
    TempHome home;
    RunOptions options;
    options.env = home.env();
    const RunResult help = run_qlt({"--help"}, options);
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: qlt"));

    // An unknown subcommand exits with 2 and writes only to standard error.
    const RunResult rejected = run_qlt({"no-such-command"}, options);
    EXPECT_EQ(rejected.status, 2);
    EXPECT_EQ(rejected.out, "");
    EXPECT_THAT(rejected.err, HasSubstr("no-such-command"));
}

TEST(TempHome, RemovesItsDirectoryAtTheEnd) {
    std::filesystem::path root;
    {
        TempHome home;
        root = home.root();
        // Each home is created directly under /tmp.
        EXPECT_EQ(root.parent_path(), "/tmp");
        EXPECT_TRUE(std::filesystem::is_directory(home.home()));
        EXPECT_TRUE(std::filesystem::is_directory(home.config_home()));
        // Nested directories made after construction are removed too.
        std::filesystem::create_directories(home.config_home() / "quillet" / "nested");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
}  // namespace qlt::testing
