/*
 * Tests of version update, which replaces a private copy of the built qlt with a build fetched
 * from a local release server. Each test publishes a build, often a shell script answering
 * --version. It then checks the output, the server's requests, and the executable's bytes and
 * mode, and that nothing else is left in its directory. The cases cover dry run, install, a build
 * that isn't newer, a bad checksum, a failed smoke test, a concurrent update, a signal, plain HTTP
 * and an unwritable directory.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "process_runner.hpp"
#include "release_server.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads the file whole as bytes, for exact comparison.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The update runs on a copy of the built qlt in a directory of its own.
class VersionUpdate : public ::testing::Test {
protected:
    VersionUpdate() {
        // The home is made traversable by all, so the unprivileged user in the last test can reach
        // the executable.
        fs::permissions(home.root(), fs::perms(0755));
        fs::create_directory(bin);
        fs::copy_file(QLT_BINARY, executable);
        // The tests check that this mode survives both a swap and a rollback.
        fs::permissions(executable, fs::perms(0751));
        original = read_file(executable);
        const std::string version = run_qlt({"--version"}).out;  // "qlt <banner>\n"
        // Drops the leading "qlt " and the trailing newline: for "qlt X\n" of n bytes, the banner
        // is the n - 5 bytes from offset 4.
        banner = version.substr(4, version.size() - 5);
        // Takes the 20 characters after "built ", the length of a timestamp shaped like the one in
        // the 9.9.9 banner.
        build_date = banner.substr(banner.find("built ") + 6, 20);
    }

    // Runs the copy, so an update replaces the copy and never the built binary.
    [[nodiscard]] RunResult update(std::vector<std::string> args) const {
        RunOptions options;
        options.env = home.env();
        return run_program(executable.string(), args, options);
    }

    // A new build: a script answering --version as qlt would.
    [[nodiscard]] fs::path new_build(const std::string& body) const {
        const fs::path path = home.root() / "new-build";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms(0755));
        return path;
    }

    // Lists the names in bin, where a leftover staged file or backup would show up.
    [[nodiscard]] std::set<std::string> beside() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(bin)) names.insert(entry.path().filename().string());
        return names;
    }

    void expect_untouched() const {
        EXPECT_TRUE(read_file(executable) == original) << "the executable changed";
        EXPECT_EQ(beside(), std::set<std::string>{"qlt"});
    }

    void expect_no_token_sent() {
        for (const RecordedRequest& request : server.http().requests()) {
            EXPECT_FALSE(request.header("Authorization")) << request.target;
        }
    }

    TempHome home;
    ReleaseServer server;
    fs::path bin = home.root() / "bin";
    fs::path executable = bin / "qlt";
    std::string original;
    std::string banner;
    std::string build_date;
    const std::string long_ago = "Sun, 06 Nov 1994 08:49:37 GMT";
    const std::string far_ahead = "Fri, 01 Jan 2100 00:00:00 GMT";
};

TEST_F(VersionUpdate, DryRunSendsNothingAndLeavesNothing) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"version", "update", "--dry-run", "--url", server.base()},
          std::vector<std::string>{"--dry-run", "version", "update", "--url", server.base() + "/"}}) {
        const RunResult run = update(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Updating from " + server.asset_url() +
                               "\n(dry-run) would download and replace the running binary\n");
    }
    // Nothing was requested, not even the HEAD.
    EXPECT_TRUE(server.http().requests().empty());
    expect_untouched();
}

// The new build's version text reaches the terminal sanitised, like any text from the server.
TEST_F(VersionUpdate, InstallsAVerifiedNewerBuildThatRunsAndKeepsTheMode) {
    server.publish(new_build(R"(printf 'qlt 9.9.9 (abcdef123456, built 2100-01-01T00:00:00Z)\033]0;PWNED\007\n')"),
                   far_ahead);
    const RunResult run = update({"version", "update", "--url", server.base()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Updating from " + server.asset_url() + "\nUpdated " + executable.string() + "\n  from: " +
                           banner + "\n  to:   9.9.9 (abcdef123456, built 2100-01-01T00:00:00Z)\\u{1b}]0;PWNED\\u{7}\n");
    EXPECT_EQ(fs::status(executable).permissions(), fs::perms(0751));
    EXPECT_EQ(beside(), std::set<std::string>{"qlt"});
    EXPECT_EQ(run_program(executable.string(), {"--version"}).out,
              "qlt 9.9.9 (abcdef123456, built 2100-01-01T00:00:00Z)\033]0;PWNED\007\n");
    EXPECT_EQ(server.http().requests().size(), 3U);  // HEAD, asset, sidecar
    expect_no_token_sent();
}

TEST_F(VersionUpdate, ANotNewerBuildStopsAfterTheHeadAndForceSkipsIt) {
    // The current build is published with a date long before its own build, so the HEAD alone
    // shows that it isn't newer.
    server.publish(QLT_BINARY, long_ago);
    const RunResult current = update({"version", "update", "--url", server.base()});
    EXPECT_EQ(current.out, "Updating from " + server.asset_url() + "\nAlready up to date (built " + build_date +
                               "). Pass `--force` to reinstall anyway.\n");
    ASSERT_EQ(server.http().requests().size(), 1U);
    EXPECT_EQ(server.http().requests().at(0).method, "HEAD");

    const RunResult forced = update({"version", "update", "--force", "--url", server.base()});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_THAT(forced.out, HasSubstr("  to:   " + banner + "\n"));
    // --force sends no HEAD of its own, and reinstalling the same build leaves the bytes as they
    // were.
    EXPECT_TRUE(server.http().requests("HEAD", server.asset_path()).size() == 1U);
    EXPECT_TRUE(read_file(executable) == original) << "the executable changed";
    EXPECT_EQ(beside(), std::set<std::string>{"qlt"});
    expect_no_token_sent();
}

TEST_F(VersionUpdate, AChecksumMismatchChangesNothing) {
    server.publish(new_build("echo 'qlt 9.9.9'"), far_ahead);
    server.http().answer("GET", server.asset_path() + ".sha256",
                         Reply::text(200, std::string(64, 'a') + "  qlt-linux-x86_64\n"));
    const RunResult run = update({"version", "update", "--url", server.base()});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Error: checksum mismatch: expected " + std::string(64, 'a')));
    expect_untouched();
}

TEST_F(VersionUpdate, ANewBuildThatFailsItsSmokeTestIsRolledBack) {
    server.publish(new_build("echo 'cannot start' >&2; exit 1"), far_ahead);
    const RunResult run = update({"version", "update", "--url", server.base()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: smoke test of the new binary at " + executable.string() +
                           " failed; the previous binary was restored\n\nCaused by:\n    " + executable.string() +
                           " --version exited with exit code: 1: cannot start\n");
    expect_untouched();
    EXPECT_EQ(fs::status(executable).permissions(), fs::perms(0751));
}

// The second update starts while the first waits for its download, as two updates started at
// once would meet; the first then installs a build that fails its smoke test.
TEST_F(VersionUpdate, ASecondUpdateWhileOneRunsFailsAtOnceAndTheFirstRestoresTheOldBinary) {
    server.publish(new_build("echo broken >&2; exit 1"), far_ahead);
    std::promise<void> open_download;
    // The asset download is held open until open_download is set.
    server.hold_asset(open_download.get_future().share());
    auto first = std::async(std::launch::async, [&] { return update({"version", "update", "--url", server.base()}); });
    // Waits up to 2000 × 10 ms, 20 s, for the first update's asset GET to arrive, so the second
    // update starts while the first is still running.
    for (int tries = 0; tries < 2000 && server.http().requests("GET", server.asset_path()).empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const RunResult second = update({"version", "update", "--force", "--url", server.base()});
    // The bytes and the directory are read before the first update is released, to see what the
    // second one alone did.
    const bool second_left_the_executable = read_file(executable) == original;
    const std::set<std::string> after_second = beside();
    open_download.set_value();
    const RunResult first_run = first.get();

    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "Error: another update of " + executable.string() + " is running\n");
    EXPECT_EQ(second.out, "");
    EXPECT_TRUE(second_left_the_executable);
    EXPECT_EQ(after_second, std::set<std::string>{"qlt"});
    // There is one asset GET in all, so the second update never downloaded.
    EXPECT_EQ(server.http().requests("GET", server.asset_path()).size(), 1U);
    EXPECT_EQ(first_run.status, 1);
    EXPECT_THAT(first_run.err, HasSubstr(" failed; the previous binary was restored\n"));
    expect_untouched();
    // After the rollback, the copy still answers with the original banner.
    EXPECT_EQ(run_program(executable.string(), {"--version"}).out, "qlt " + banner + "\n");
}

// The smoke test sends SIGTERM to the updating qlt: the swap is finished or undone before the
// signal ends it, and neither the staged file nor the backup is left behind.
TEST_F(VersionUpdate, ASignalDuringTheSmokeTestEndsTheUpdateWhole) {
    // $PPID in the smoke-test script is the updating qlt, so it receives SIGTERM while the swap is
    // in progress.
    const std::string terminate_parent = "kill -TERM $PPID\n";
    const struct {
        std::string smoke_test;
        bool new_build_stays;
    } cases[] = {
        {terminate_parent + "echo broken >&2; exit 1", false},
        {terminate_parent + "echo 'qlt 9.9.9'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smoke_test);
        server.publish(new_build(c.smoke_test), far_ahead);
        const RunResult run = update({"version", "update", "--force", "--url", server.base()});
        // Death by SIGTERM shows as 128 + 15 = 143.
        EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
        EXPECT_EQ(beside(), std::set<std::string>{"qlt"});
        EXPECT_EQ(read_file(executable) == original, !c.new_build_stays);
        // Puts the built binary back so the next case starts from the original.
        fs::copy_file(QLT_BINARY, executable, fs::copy_options::overwrite_existing);
    }
}

TEST_F(VersionUpdate, PlainHttpBeyondLoopbackIsRefused) {
    const RunResult run = update({"version", "update", "--dry-run", "--url", "http://releases.example.com/p"});
    EXPECT_EQ(run.status, 1);
    // The refusal names the full asset URL, the base plus /latest/qlt-linux-x86_64, and it applies
    // even in a dry run.
    EXPECT_THAT(run.err, HasSubstr("Error: refusing http://releases.example.com/p/latest/qlt-linux-x86_64"));
    EXPECT_EQ(run.out, "");
}

// Runs as an unprivileged user: root could write anywhere.
TEST_F(VersionUpdate, ADirectoryTheUserCannotWriteGetsTheHint) {
    std::vector<std::string> args{executable.string(), "version", "update", "--url", server.base()};
    std::string program = executable.string();
    // As root, the run goes through setpriv as uid and gid 65534 with no groups. Otherwise bin is
    // made read-only, and the executable's own path is removed from the args, since it is passed
    // as the program.
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is needed to drop root";
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
        program = "/usr/bin/setpriv";
    } else {
        fs::permissions(bin, fs::perms(0555));
        args.erase(args.begin());
    }
    const RunResult run = run_program(program, args);
    // Write access to bin is given back right after the run, before any check.
    fs::permissions(bin, fs::perms(0755));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: permission denied: cannot write to " + bin.string() +
                           ". Re-run with sufficient rights (e.g. sudo), or move the binary to a directory you own "
                           "(e.g. `~/.local/bin/qlt`).\n");
    EXPECT_EQ(run.out, "");
    expect_untouched();
}

}  // namespace
}  // namespace qlt::testing
