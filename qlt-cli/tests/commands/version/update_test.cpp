/*
 * Tests the self-update step: install swaps a new script in for the executable, runs it with
 * --version as a smoke test under a time limit, and puts the old binary back when that test fails.
 * check_writable probes a directory for write access, and base_address picks the release address.
 * The Install fixture places a version-printing script and a user's qlt.old in a TempHome root.
 * Every install test ends by checking that the root holds exactly the expected names and that
 * qlt.old is unchanged.
 */
#include "commands/version/update.hpp"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "commands/toolkit/context.hpp"
#include "commands/version/release.hpp"
#include "quillet_client/error.hpp"
#include "temp_home.hpp"

namespace qlt::commands::version::update {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads the whole file in binary mode so comparisons see the exact bytes, trailing newline
// included.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the mode explicitly after writing, so the result does not depend on the process umask.
void write_script(const fs::path& path, const std::string& body, fs::perms mode) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, mode);
}

std::set<std::string> names_in(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// Builds the same text write_script writes, so expected file contents can be compared byte for
// byte.
std::string script(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

// A user's own "qlt.old" sits beside the executable: no update may touch it.
class Install : public ::testing::Test {
protected:
    void SetUp() override {
        write_script(executable, "echo 'qlt 1.0 (old)'", fs::perms(0751));
        std::ofstream(temp.root() / "qlt.old") << "mine";
    }

    // Returns what install returns; the swap test expects the new binary's --version output
    // without its trailing newline.
    std::string installed(const std::string& new_script, std::chrono::seconds limit = std::chrono::seconds(5)) {
        return install(executable, script(new_script), limit, wall_clock);
    }

    // Collects the error chain, outermost message first, from an install with a 1 s limit; an
    // empty vector means the install succeeded. The sleep 30 case's "timed out after 1 s" message
    // depends on this limit.
    std::vector<std::string> failure(const std::string& new_script) {
        try {
            static_cast<void>(installed(new_script, std::chrono::seconds(1)));
        } catch (const std::exception& error) {
            return quillet_client::error_chain(error);
        }
        return {};
    }

    // The only expected names are config, home, the executable and qlt.old, so any staged, backup
    // or probe file left behind shows up as an extra name.
    void expect_nothing_else_beside() const {
        EXPECT_EQ(names_in(temp.root()), (std::set<std::string>{"config", "home", "qlt", "qlt.old"}));
        EXPECT_EQ(read(temp.root() / "qlt.old"), "mine");
    }

    qlt::testing::TempHome temp;
    fs::path executable = temp.root() / "qlt";
};

TEST_F(Install, SwapsInTheNewBinaryWithTheOldModeAndLeavesNothingBeside) {
    fs::permissions(executable, fs::perms(0640));  // the owner's execute bit is added
    EXPECT_EQ(installed("echo 'qlt 2.0 (new)'"), "qlt 2.0 (new)");
    EXPECT_EQ(read(executable), script("echo 'qlt 2.0 (new)'"));
    // 0640 with the owner execute bit 0100 added gives 0740; the group and other bits are kept as
    // they were.
    EXPECT_EQ(fs::status(executable).permissions(), fs::perms(0740));
    expect_nothing_else_beside();
}

TEST_F(Install, ReplacesALeftoverStagedFileOrLinkWithoutFollowingIt) {
    const fs::path outside = temp.root() / "home" / "victim";
    std::ofstream(outside) << "keep";
    // qlt.new is a symlink to a file outside the install directory. The install must succeed, the
    // target must still read keep, and the link itself must be gone.
    fs::create_symlink(outside, temp.root() / "qlt.new");
    EXPECT_THAT(failure("echo 'qlt 2.0'"), ::testing::IsEmpty());
    EXPECT_EQ(read(outside), "keep");
    expect_nothing_else_beside();

    // A second leftover, a plain partly written qlt.new, is also replaced rather than making the
    // install fail.
    std::ofstream(temp.root() / "qlt.new") << "partial";
    EXPECT_THAT(failure("echo 'qlt 3.0'"), ::testing::IsEmpty());
    expect_nothing_else_beside();
}

TEST_F(Install, AFailingSmokeTestPutsThePreviousBinaryBack) {
    const std::string old = read(executable);
    const std::string path = executable.string();
    // Each case pairs a script body for the new binary with the second error message expected; the
    // first message is the restore summary. A non-zero exit with and without stderr, a signal
    // death, a timeout and empty output each count as a failed smoke test.
    const std::pair<std::string, std::string> cases[] = {
        {"echo broken >&2; exit 3", path + " --version exited with exit code: 3: broken"},
        {"exit 1", path + " --version exited with exit code: 1: no stderr"},
        {"kill -9 $$", path + " --version exited with signal: 9: no stderr"},
        {"sleep 30", path + " --version timed out after 1 s"},
        {"true", path + " --version produced no output (expected the version banner)"},
    };
    for (const auto& [body, cause] : cases) {
        SCOPED_TRACE(body);
        EXPECT_THAT(failure(body),
                    ::testing::ElementsAre("smoke test of the new binary at " + path +
                                               " failed; the previous binary was restored",
                                           cause));
        // After each rollback the old bytes and the old mode 0751 are back and nothing else
        // remains, so the next case starts from the same state.
        EXPECT_EQ(read(executable), old) << body;
        EXPECT_EQ(fs::status(executable).permissions(), fs::perms(0751));
        expect_nothing_else_beside();
    }
}

// An executable whose own name is qlt.new must be refused with an Error, and its content must stay
// as written.
TEST_F(Install, RefusesAStagedNameEqualToTheExecutable) {
    const fs::path staged_name = temp.root() / "qlt.new";
    write_script(staged_name, "echo 'qlt 1.0'", fs::perms(0755));
    EXPECT_THROW(static_cast<void>(install(staged_name, script("echo x"), std::chrono::seconds(1), wall_clock)),
                 quillet_client::Error);
    EXPECT_EQ(read(staged_name), script("echo 'qlt 1.0'"));
}

TEST(CheckWritable, LeavesNoProbeAndNamesTheDirectoryOnFailure) {
    qlt::testing::TempHome temp;
    // A fixed clock is passed in place of wall_clock. On success the probe is removed, so home
    // stays empty. A missing directory makes the first message name that directory.
    const Clock now = [] { return std::chrono::system_clock::time_point(std::chrono::nanoseconds(42)); };
    check_writable(temp.home(), now);
    EXPECT_TRUE(fs::is_empty(temp.home()));
    try {
        check_writable(temp.root() / "missing", now);
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_EQ(quillet_client::error_chain(error).at(0), "probe write access for " + (temp.root() / "missing").string());
    }
}

TEST(BaseAddress, BlankUrlFallsBackToTheBuiltInAddress) {
    // A URL that is given is returned as written, surrounding spaces included; only the fallback
    // below depends on the build.
    EXPECT_EQ(base_address(std::string(" http://x/ ")), " http://x/ ");
    if (!default_update_url().empty()) GTEST_SKIP() << "built with a release address";
    // An absent URL and one made only of whitespace, including the ideographic space U+3000, both
    // count as blank and raise the error when no address is built in.
    for (const std::optional<std::string>& url : {std::optional<std::string>(), std::optional<std::string>(" \t\u3000")}) {
        try {
            static_cast<void>(base_address(url));
            FAIL();
        } catch (const quillet_client::Error& error) {
            EXPECT_STREQ(error.what(), "no release address is built into this qlt; pass --url <URL>");
        }
    }
}

}  // namespace
}  // namespace qlt::commands::version::update
