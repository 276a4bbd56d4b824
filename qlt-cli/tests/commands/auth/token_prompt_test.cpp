/*
 * Checks `read_hidden_line` on a real pseudo-terminal. A forked child makes the slave side its
 * controlling terminal and prompts, while the parent watches the echo flag, types through the
 * master side and reads what the terminal shows. The child's exit code reports the outcome: 0 when
 * the line equals "typed secret", 1 for any other line, 2 when the read throws. The tests cover
 * echo being restored after a normal read and after SIGINT or SIGTERM, removal of a registered
 * temporary file on a signal, and an ignored signal staying ignored.
 */
#include "commands/auth/token_prompt.hpp"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "quillet_client/files.hpp"
#include "temp_home.hpp"

namespace qlt::commands::auth {
namespace {

// Reads the terminal's local modes; parent and child share this terminal, so the parent sees the
// child's echo changes.
bool echo_is_on(int terminal) {
    termios modes{};
    ::tcgetattr(terminal, &modes);
    return (modes.c_lflag & ECHO) != 0;
}

// A child process whose controlling terminal is a fresh pseudo-terminal, reading the token.
class PromptingChild {
public:
    // `ignored`: a signal the child ignores before it prompts, or 0. `temporary`: a file the
    // child registers for removal on a signal before it prompts.
    explicit PromptingChild(int ignored = 0, const std::optional<std::string>& temporary = std::nullopt) {
        // The parent keeps both ends open: the master to type and read, and the slave to inspect
        // the echo flag even after the child exits.
        EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        // Seen before the child starts: once started, it may switch echo off at any moment.
        EXPECT_TRUE(echo_is_on(slave_));
        // In the child, closing the master, starting a new session and claiming the slave gives
        // the child the pseudo-terminal as its controlling terminal.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(master_);
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            if (ignored != 0) {
                // This is set before the prompt starts, so the prompt finds the signal already
                // ignored.
                std::signal(ignored, SIG_IGN);
            }
            // The child leaves only through _exit, which skips the destructors and exit handlers
            // inherited from the test process; a thrown exception exits with 2.
            try {
                // The registration lives across the whole read, so a signal during the prompt
                // finds the file registered.
                std::optional<quillet_client::files::UnlinkOnSignal> registered;
                if (temporary) {
                    registered.emplace(*temporary);
                }
                const auto token = read_hidden_line("Token: ");
                ::_exit(token.expose() == "typed secret" ? 0 : 1);
            } catch (...) {
                ::_exit(2);
            }
        }
    }
    // Only the descriptors are closed here; the child is not reaped, so each test calls wait
    // itself.
    ~PromptingChild() {
        ::close(master_);
        ::close(slave_);
    }
    PromptingChild(const PromptingChild&) = delete;
    PromptingChild& operator=(const PromptingChild&) = delete;

    // Waits (bounded) until the child has switched echo off.
    [[nodiscard]] bool wait_for_echo_off() const {
        // 500 tries 10 ms apart bound the wait to about five seconds.
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (!echo_is_on(slave_)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // What the terminal shows, read until `end` appears or nothing more arrives for a while.
    [[nodiscard]] std::string shown(std::string_view end = {}) const {
        // Without `end`, reading stops after 20 ms of silence; with it, each poll waits up to 5
        // seconds until `end` has been seen. A read of zero bytes or an error ends the loop early.
        std::string text;
        pollfd ready{master_, POLLIN, 0};
        while ((end.empty() || text.find(end) == std::string::npos) && ::poll(&ready, 1, end.empty() ? 20 : 5000) > 0) {
            char buffer[256];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    // Bytes written to the master arrive as input on the child's terminal.
    void type(const std::string& text) const { EXPECT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    void signal(int number) const { ::kill(pid_, number); }

    [[nodiscard]] int wait() const {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return status;
    }

    // The slave stays open in the parent, so the echo flag can still be read after the child has
    // exited.
    [[nodiscard]] int terminal() const { return slave_; }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
};

TEST(HiddenPrompt, ReadsOneLineWithEchoOffAndRestoresIt) {
    const PromptingChild child;
    // Typing only after echo is off ensures the text cannot be echoed before the prompt takes
    // over.
    ASSERT_TRUE(child.wait_for_echo_off());
    child.type("typed secret\n");
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(echo_is_on(child.terminal()));
}

TEST(HiddenPrompt, ATokenTypedTheInstantThePromptAppearsIsNotEchoed) {
    for (int round = 0; round < 100; ++round) {
        const PromptingChild child;
        // Here the line is typed as soon as the prompt text appears, without waiting for echo to
        // go off. Across 100 rounds the secret must never show, so echo has to be off no later
        // than the prompt is written.
        ASSERT_NE(child.shown("Token: ").find("Token: "), std::string::npos);
        child.type("typed secret\n");
        const int status = child.wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(child.shown().find("typed secret"), std::string::npos) << "round " << round;
    }
}

TEST(HiddenPrompt, AnInterruptRestoresEchoBeforeTheProcessEnds) {
    const PromptingChild child;
    ASSERT_TRUE(child.wait_for_echo_off());
    child.signal(SIGINT);
    const int status = child.wait();
    // The child must end by SIGINT itself, not by a normal exit, yet echo must already be
    // restored.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(echo_is_on(child.terminal()));
}

TEST(HiddenPrompt, AnInterruptStillRemovesTheProcesssTemporaryFiles) {
    const qlt::testing::TempHome home;
    // The file lives under the temporary home, so the test touches nothing outside it.
    const auto temporary = home.root() / ".qlt-tmp-abcdef";
    std::ofstream(temporary) << "partial";
    const PromptingChild child(0, temporary.string());
    ASSERT_TRUE(child.wait_for_echo_off());
    child.signal(SIGTERM);
    const int status = child.wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(echo_is_on(child.terminal()));
    // Besides restoring echo, the SIGTERM handling removed the registered file.
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST(HiddenPrompt, ASignalThatWasIgnoredStaysIgnored) {
    const PromptingChild child(SIGHUP);
    ASSERT_TRUE(child.wait_for_echo_off());
    // With SIGHUP ignored beforehand, the signal is dropped, and the prompt still reads the line
    // and exits with 0.
    child.signal(SIGHUP);
    child.type("typed secret\n");
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(echo_is_on(child.terminal()));
}

}  // namespace
}  // namespace qlt::commands::auth
