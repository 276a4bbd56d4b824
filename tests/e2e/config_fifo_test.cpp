/*
 * Runs qlt with its configuration behind FIFOs and pipes. A FIFO in the store must be refused at
 * once, and a configuration piped through process substitution or stdin must be read. A FIFO
 * nobody writes to must fail within ten seconds, and another user's FIFO must not be read.
 * ConfigurationPipe answers the current-user endpoint, and its bash helper lets the shell make the
 * pipes. Several failing cases also confirm that no tracker request was made, or that the pipe's
 * content was left unread.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "home_run.hpp"
#include "process_runner.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"
#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

// A FIFO in a store file's place once made every command wait for a writer forever.
TEST(ConfigurationFifo, InTheStoreIsRefusedAtOnce) {
    struct Case {
        std::string name;
        std::string file;  // the FIFO, relative to the store
        std::vector<std::string> args;
    };
    // The third row reaches the same FIFO through `config set`, a command that changes the
    // configuration rather than only showing it.
    for (const Case& row : std::vector<Case>{
             {"instance file", "config-dev.yml", {"config", "show"}},
             {"default pointer", "config.yml", {"config", "show"}},
             {"instance file, under the lock", "config-dev.yml", {"config", "set", "board", "B"}},
         }) {
        const TempHome home;
        const StoreFiles files(home);
        files.add_instance("dev", "url: https://dev.example\ntoken: t\n");
        files.set_pointer("default: dev\n");
        const auto fifo = files.store() / row.file;
        // The store helpers have just written this path, and mkfifo fails on an existing name, so
        // the file is removed first.
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        RunOptions options = options_in(home);
        // With a 5-second limit, a run blocked on the FIFO shows up as timed_out instead of
        // hanging the test.
        options.time_limit = std::chrono::seconds(5);
        const RunResult result = run_qlt(row.args, options);
        EXPECT_FALSE(result.timed_out) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
        EXPECT_THAT(result.err, HasSubstr("read " + fifo.string())) << row.name;
        EXPECT_THAT(result.err, HasSubstr("it is a FIFO, not a regular file")) << row.name;
    }
}

// `--config <(pass show tracker)` and `--config /dev/stdin` keep the token off the disk.
class ConfigurationPipe : public TrackerSession {
protected:
    ConfigurationPipe() { tracker.answer("GET", "/api/users/me", Reply::json(R"({"login":"k7","fullName":"Kes Trel"})")); }

    [[nodiscard]] std::string config_text() const {
        return "url: " + tracker.url() + "\ntoken: " + std::string(token) + "\n";
    }

    // Runs the script in bash, which makes the pipes; QLT, URL and TOKEN are in its environment.
    [[nodiscard]] RunResult bash(const std::string& script, RunOptions options = {}) const {
        options.env.merge(home.env());
        // QLT_BINARY, the tracker URL and the token reach the script as variables, so the script
        // text itself holds no token.
        options.env.insert({{"QLT", QLT_BINARY}, {"URL", tracker.url()}, {"TOKEN", std::string(token)}});
        return run_program("bash", {"-c", script}, options);
    }

    // Process substitution hands qlt a /dev/fd path to a pipe that printf fills with the
    // configuration.
    static constexpr const char* printed_config = R"(<(printf 'url: %s\ntoken: %s\n' "$URL" "$TOKEN"))";
};

TEST_F(ConfigurationPipe, IsReadAsAFile) {
    const std::string config = std::string("\"$QLT\" --config ") + printed_config;
    // Each --config expands its own substitution, so the second command reads a fresh pipe.
    const RunResult substituted = bash(config + " user me && " + config + " config show");
    ASSERT_EQ(substituted.status, 0) << substituted.err;
    // config show prints a shortened token and empty defaults for board and sprint.
    EXPECT_EQ(substituted.out, "k7 (Kes Trel)\nYouTrack URL: " + tracker.url() +
                                   "\nAPI Token: perm...0042\nDefault Board: \nDefault Sprint: \n");

    RunOptions piped = options_in(home, {{"QUILLET_CONFIG", "/dev/stdin"}});
    piped.stdin_text = config_text();
    const RunResult from_stdin = run_qlt({"user", "me"}, piped);
    ASSERT_EQ(from_stdin.status, 0) << from_stdin.err;
    EXPECT_EQ(from_stdin.out, "k7 (Kes Trel)\n");
}

TEST_F(ConfigurationPipe, NobodyWritingFailsWithinTenSeconds) {
    const auto fifo = home.root() / "silent.yml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunOptions options = options_in(home);
    // The limit exceeds the 10-second wait that the error message names, so qlt must give up on
    // its own.
    options.time_limit = std::chrono::seconds(15);
    const RunResult result = run_qlt({"--config", fifo.string(), "user", "me"}, options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: read " + fifo.string() + "\n\nCaused by:\n    nothing was written to it within 10 seconds\n");
    EXPECT_TRUE(tracker.requests().empty());
}

// Another user's FIFO at a shared name would feed us their tracker and token.
TEST_F(ConfigurationPipe, AnotherUsersFifoInAStickyDirectoryIsNotRead) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a FIFO to another user";
    }
    const auto shared = home.root() / "shared";
    std::filesystem::create_directories(shared);
    // 01777 makes the directory sticky and world-writable, like shared directories such as /tmp.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const auto fifo = shared / "tracker.yml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(::chown(fifo.c_str(), 54321, 54321), 0);
    // On Linux, opening a FIFO read-write does not block and keeps the pipe open, so the written
    // configuration stays buffered for any reader.
    const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    const std::string text = config_text();
    ASSERT_EQ(::write(held, text.data(), text.size()), static_cast<ssize_t>(text.size()));

    const RunResult result = run_qlt({"--config", fifo.string(), "user", "me"}, options_in(home));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: read " + fifo.string() + "\n\nCaused by:\n    " + fifo.string() +
                              " is a FIFO of another user (uid 54321) in a sticky, world-writable directory; it is "
                              "not read\n");
    std::array<char, 256> left{};
    // Reading back every written byte shows that qlt consumed none of it.
    EXPECT_EQ(::read(held, left.data(), left.size()), static_cast<ssize_t>(text.size()));
    ::close(held);
    EXPECT_TRUE(tracker.requests().empty());
}

// A configuration read from a pipe cannot be saved back into it; what the pipe still holds
// afterwards shows that nothing was written into it.
TEST_F(ConfigurationPipe, ChangesAreRefusedAndNothingIsWrittenIntoIt) {
    struct Case {
        std::string command;
        std::optional<std::string> typed;  // on the terminal
        std::string left;                  // in the pipe afterwards
    };
    const std::string unread = config_text().substr(0, config_text().size() - 1);  // as $(...) gives it
    // The expected leftovers differ: config set reads the pipe to show the change and empties it,
    // while auth login fails with the whole configuration still unread.
    for (const Case& row : std::vector<Case>{
             {"config set board B", std::nullopt, ""},  // read once to be shown the change
             {"auth login --base-url \"$URL\"", "tok", unread},
         }) {
        RunOptions options;
        if (row.typed) {
            // Only the auth login row types a token, and it gets a terminal width.
            options.terminal_width = 100;
            options.stdin_text = *row.typed + "\n";
        }
        // exec 3< keeps the substituted pipe open as fd 3 across commands. The exit status is
        // saved before cat drains fd 3, and the leftover goes to stderr after qlt's error.
        const RunResult result =
            bash(std::string("exec 3< ") + printed_config + "\n\"$QLT\" --config /dev/fd/3 " + row.command +
                     "\nstatus=$?\nprintf 'left: [%s]\\n' \"$(cat <&3)\" >&2\nexit $status",
                 options);
        EXPECT_EQ(result.status, 1) << row.command;
        EXPECT_EQ(result.err, "Error: write /dev/fd/3\n\nCaused by:\n    it is a FIFO, not a regular file; a "
                              "configuration read from a pipe cannot be changed\nleft: [" +
                                  row.left + "]\n")
            << row.command;
    }
}

}  // namespace
}  // namespace qlt::testing
