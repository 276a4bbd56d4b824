// Another user's FIFO in a sticky, world-writable directory is refused without being opened:
// an open alone would release its owner's reader or writer blocked on it, and tell them the
// moment qlt ran.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "home_run.hpp"
#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

// A child process blocked in open(2) of the FIFO, as its owner would wait on it; it tells
// through a pipe when its open returns. Released (by an open of both ends) and reaped when it
// goes.
class BlockedOpener {
public:
    BlockedOpener(const std::filesystem::path& fifo, int flags) : fifo_(fifo) {
        std::array<int, 2> ends{};
        if (::pipe(ends.data()) != 0) {
            throw std::runtime_error("pipe");
        }
        const char* name = fifo_.c_str();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            const char opened = ::open(name, flags) >= 0 ? 'y' : 'n';
            (void)::write(ends[1], &opened, 1);
            ::_exit(0);
        }
        ::close(ends[1]);
        report_ = ends[0];
    }
    ~BlockedOpener() {
        const int release = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
        (void)returned_within(std::chrono::seconds(5));
        ::kill(pid_, SIGKILL);  // in case it never got to its open
        ::waitpid(pid_, nullptr, 0);
        ::close(release);
        ::close(report_);
    }
    BlockedOpener(const BlockedOpener&) = delete;
    BlockedOpener& operator=(const BlockedOpener&) = delete;

    // Waits (bounded) until the child sleeps, which after the fork it does only in its open.
    [[nodiscard]] bool waiting() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string pid;
            std::string command;
            char state = 0;
            stat >> pid >> command >> state;
            if (state == 'S') {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    [[nodiscard]] bool returned_within(std::chrono::milliseconds wait) const {
        pollfd entry{report_, POLLIN, 0};
        return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
    }

private:
    std::filesystem::path fifo_;
    pid_t pid_ = -1;
    int report_ = -1;
};

class UnopenedFifo : public TrackerSession {};

TEST_F(UnopenedFifo, AnotherUsersFifoIsRefusedBeforeItsOwnerIsReleased) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a FIFO to another user";
    }
    const auto shared = home.root() / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const auto fifo = shared / "planted";
    struct Case {
        std::vector<std::string> args;
        int owner_waits_in;  // the owner's open, which ours would complete
        std::string error;
    };
    const std::string planted = fifo.string() + " is a FIFO of another user (uid 54321) in a sticky, world-writable "
                                                "directory; it is not ";
    const Case cases[] = {
        {{"--config", fifo.string(), "user", "me"}, O_WRONLY, "Error: read " + fifo.string() + "\n\nCaused by:\n    " + planted + "read\n"},
        {{"--config", config_file().string(), "issue", "attachment", "get", "A-1", "a.txt", "--output", fifo.string()},
         O_RDONLY,
         "Error: write " + fifo.string() + "\n\nCaused by:\n    " + planted + "written into\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
        ASSERT_EQ(::chown(fifo.c_str(), 54321, 54321), 0);
        {
            const BlockedOpener owner(fifo, c.owner_waits_in);
            ASSERT_TRUE(owner.waiting());

            const RunResult result = run_qlt(c.args, options_in(home));

            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, c.error);
            EXPECT_FALSE(owner.returned_within(std::chrono::milliseconds(100))) << c.error;
        }
        std::filesystem::remove(fifo);
    }
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
