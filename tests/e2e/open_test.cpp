/*
 * Tests the built qlt's `open` command in a temporary home whose instance files are written
 * through StoreFiles. Without --browser, qlt only prints the issue address built from the instance
 * url. With --browser, it launches xdg-open found on PATH, which the tests replace with a shell
 * script that records its arguments and its ignored-signal mask. Because that opener runs
 * detached, wait_for_record polls for the record after qlt returns. The tests cover slash joining,
 * a missing url, passing the address as a single argument, the opener's signal mask, and a missing
 * opener.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "home_run.hpp"
#include "process_runner.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

class OpenTest : public ::testing::Test {
protected:
    // Runs qlt with the home's environment plus `extra`, which the browser tests use to replace
    // PATH.
    RunResult qlt(const std::vector<std::string>& args, const Environment& extra = {}) const {
        return run_qlt_in(home, args, extra);
    }

    // A fake opener on PATH that writes each argument on a line of its own, and the mask of
    // the signals it started with ignored.
    std::string path_with_fake_opener() const {
        const auto bin = home.root() / "bin";
        // The script writes the signal line first, then writes the arguments to a .part file and
        // renames it, so the record appears only when complete and the signal file already exists.
        StoreFiles::write(bin / "xdg-open", "#!/bin/sh\ngrep SigIgn /proc/self/status > \"" + ignored_signals().string() +
                                                "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                record().string() + ".part\"\nmv \"" + record().string() +
                                                ".part\" \"" + record().string() + "\"\n");
        // owner_all makes the script executable; PATH keeps /usr/bin and /bin after it so sh,
        // grep, printf and mv are still found.
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        return bin.string() + ":/usr/bin:/bin";
    }

    std::filesystem::path record() const { return home.root() / "opened.txt"; }
    std::filesystem::path ignored_signals() const { return home.root() / "sigign.txt"; }

    // The opener runs detached, so its record appears some time after qlt has returned.
    std::string wait_for_record() const {
        // Waits at most 500 × 10 ms, about five seconds; if no record appears, the empty string
        // returned makes the calling expectations fail.
        for (int attempt = 0; attempt < 500 && !std::filesystem::exists(record()); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(record()) ? StoreFiles::read(record()) : std::string();
    }

    TempHome home;
    StoreFiles files{home};
};

TEST_F(OpenTest, PrintsTheIssueAddress) {
    files.add_instance("dev", "url: https://t.example//\n");
    files.add_instance("slashes", "url: ///\n");
    files.set_pointer("default: dev\n");
    const RunResult result = qlt({"open", "PRJ-12"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "https://t.example/issue/PRJ-12\n");
    // --instance overrides the default pointer, and the id is printed as given, with its space and
    // # unencoded.
    EXPECT_EQ(qlt({"--instance", "slashes", "open", "A B#1"}).out, "/issue/A B#1\n");
}

// This instance has a token but no url; `open` fails on the missing url alone.
TEST_F(OpenTest, NeedsAUrlButNoToken) {
    files.add_instance("empty", "token: t\n");
    const RunResult result = qlt({"--instance", "empty", "open", "X-1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: url not set; run 'qlt auth login --base-url <url>'\n");
}

TEST_F(OpenTest, BrowserGetsTheAddressAsOneArgument) {
    files.add_instance("dev", "url: https://t.example\n");
    // Shell metacharacters in the id must reach the opener unexpanded: the record holding exactly
    // this one line shows that a single argv entry arrived and no shell ran `$(id)`.
    const RunResult result =
        qlt({"--instance", "dev", "open", "--browser", "X-1;touch pwned $(id)"}, {{"PATH", path_with_fake_opener()}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "https://t.example/issue/X-1;touch pwned $(id)\n");
    EXPECT_EQ(wait_for_record(), "https://t.example/issue/X-1;touch pwned $(id)\n");
}

TEST_F(OpenTest, TheOpenerDoesNotInheritTheSignalsQltIgnores) {
    files.add_instance("dev", "url: https://t.example\n");
    ASSERT_EQ(qlt({"--instance", "dev", "open", "--browser", "X-1"}, {{"PATH", path_with_fake_opener()}}).status, 0);
    ASSERT_FALSE(wait_for_record().empty());
    const std::string line = StoreFiles::read(ignored_signals());  // "SigIgn:\t<hex mask>\n"
    // The line reads "SigIgn:\t<hex mask>"; the search starts past the seven-character label, and
    // the mask's bit n-1 stands for signal n.
    const unsigned long mask = std::stoul(line.substr(line.find_first_of("0123456789abcdef", 7)), nullptr, 16);
    // SIGPIPE and SIGXFSZ must be back at their default disposition in the opener, whatever qlt
    // itself set.
    EXPECT_EQ(mask & ((1UL << (SIGPIPE - 1)) | (1UL << (SIGXFSZ - 1))), 0UL) << line;
}

TEST_F(OpenTest, AMissingOpenerFailsBeforeAnythingIsPrinted) {
    files.add_instance("dev", "url: https://t.example\n");
    // PATH holds only an empty directory, so no xdg-open can be found.
    const auto empty_bin = home.root() / "empty";
    std::filesystem::create_directories(empty_bin);
    const RunResult result = qlt({"--instance", "dev", "open", "--browser", "X-1"}, {{"PATH", empty_bin.string()}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Standard output stays empty, so the address is printed only after the opener has started.
    EXPECT_EQ(result.err, "Error: spawn start https://t.example/issue/X-1\n\nCaused by:\n    No such file or directory\n");
}

}  // namespace
}  // namespace qlt::testing
