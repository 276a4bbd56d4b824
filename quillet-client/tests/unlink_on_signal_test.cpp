#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "quillet_client/files.hpp"
#include "temp_home.hpp"

namespace quillet_client::files {
namespace {

using ::testing::ElementsAre;

// Runs `body` in a forked child and tells how it ended: the signal that killed it, or 0.
int killing_signal(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class UnlinkOnSignalTest : public ::testing::Test {
protected:
    UnlinkOnSignalTest() { std::filesystem::create_directory(directory()); }

    [[nodiscard]] std::filesystem::path directory() const { return home_.root() / "files"; }
    [[nodiscard]] std::string path(const std::string& name) const { return (directory() / name).string(); }

    [[nodiscard]] std::string create(const std::string& name) const {
        std::ofstream(path(name)) << "partial";
        return path(name);
    }

    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(directory())) {
            found.push_back(entry.path().filename().string());
        }
        return found;
    }

private:
    qlt::testing::TempHome home_;
};

TEST_F(UnlinkOnSignalTest, EachEndingSignalRemovesTheRegisteredPathsAndStillKills) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const std::string kept = "kept-" + std::to_string(signal_number);
        const auto died_of = killing_signal([&] {
            const UnlinkOnSignal doomed(create("doomed"));
            UnlinkOnSignal released(create(kept));
            released.release();
            { const UnlinkOnSignal dropped(create("dropped")); }
            ::raise(signal_number);
        });
        EXPECT_EQ(died_of, signal_number);
        EXPECT_FALSE(std::filesystem::exists(path("doomed"))) << signal_number;
        EXPECT_TRUE(std::filesystem::exists(path(kept))) << signal_number;
        std::filesystem::remove(path("dropped"));
    }
}

TEST_F(UnlinkOnSignalTest, ASignalHeldBackWhileTheFileIsCreatedStillFindsItRegistered) {
    const auto died_of = killing_signal([&] {
        std::optional<UnlinkOnSignal> registered;
        const SignalsBlocked blocked;
        ::raise(SIGTERM);  // before the file exists: delivered once the block ends
        registered.emplace(create("late"));
    });
    EXPECT_EQ(died_of, SIGTERM);
    EXPECT_THAT(names(), ElementsAre());
}

TEST_F(UnlinkOnSignalTest, AnInterruptedAtomicFileLeavesTheTargetAndNoTemporary) {
    std::ofstream(path("target")) << "old";
    const auto died_of = killing_signal([&] {
        AtomicFile file(path("target"));
        file.write("new but unfinished");
        ::raise(SIGINT);
    });
    EXPECT_EQ(died_of, SIGINT);
    EXPECT_THAT(names(), ElementsAre("target"));
    std::ifstream target(path("target"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "old");
}

TEST_F(UnlinkOnSignalTest, RefusesAPathNoSystemCallWouldTake) {
    EXPECT_THROW(UnlinkOnSignal(std::string(PATH_MAX, 'p')), Error);
}

}  // namespace
}  // namespace quillet_client::files
