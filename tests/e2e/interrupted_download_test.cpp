/*
 * Tests an attachment download that stops part way, either through a signal, the shell's file-size
 * limit, or a write through standard output. The fixture serves a 4 MiB body and fills the
 * destination with "old" beforehand. qlt_after runs a shell prelude before qlt. When a temporary
 * file is used, the destination must end up holding only "old" with nothing left beside it;
 * writing through a descriptor keeps the bytes that arrived.
 */
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// 1048576 bytes.
constexpr std::size_t mebibyte = std::size_t{1} << 20;

// `issue attachment get` of a 4 MiB file over a destination that already holds "old".
class InterruptedDownload : public TrackerSession {
protected:
    InterruptedDownload() {
        std::filesystem::create_directory(work());
        // The listed size of 4194304 is the 4 MiB body that serve sends.
        tracker.answer("GET", "/api/issues/A-1/attachments",
                       Reply::json(R"([{"id":"9-1","name":"core.dump","url":"/api/files/9-1?sign=s","size":4194304}])"));
    }

    [[nodiscard]] std::filesystem::path work() const { return home.root() / "work"; }
    [[nodiscard]] std::filesystem::path destination() const { return work() / "core.dump"; }

    [[nodiscard]] std::vector<std::string> get() const {
        return {"issue", "attachment", "get", "A-1", "core.dump", "--output", destination().string()};
    }

    // stall_mid_body makes the fake pause part way through the body; 0 means no pause. The "old"
    // content is written after the route is registered.
    void serve(std::chrono::milliseconds stall_mid_body) {
        Reply file = Reply::text(200, std::string(4 * mebibyte, 'n'));
        file.content_type = "application/octet-stream";
        file.stall_mid_body = stall_mid_body;
        tracker.answer("GET", "/api/files/9-1", file);
        std::ofstream(destination()) << "old";
    }

    // Waits (bounded) until the download has reached the disk beside the destination.
    [[nodiscard]] bool wait_for_partial_temporary() const {
        // Gives up after 10 seconds. The error_code overload of file_size keeps a temporary that
        // disappears between listing and sizing from throwing.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : std::filesystem::directory_iterator(work())) {
                std::error_code error;
                if (entry.path().filename().string().starts_with(".qlt-tmp-") &&
                    std::filesystem::file_size(entry.path(), error) >= mebibyte) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The directory must hold exactly one name, and that file must still read "old".
    void expect_old_file_alone() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_THAT(names, ElementsAre("core.dump"));
        std::ifstream kept(destination());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
    }
};

TEST_F(InterruptedDownload, ASignalPartWayKillsQltAndTakesItsTemporaryWithIt) {
    // A 60-second stall keeps qlt blocked part way through the download while the signal is sent.
    serve(std::chrono::seconds(60));
    const auto pid_file = home.root() / "qlt.pid";
    for (const int signal_number : {SIGINT, SIGTERM}) {
        // The prelude writes the shell's $$ to pid_file; that number is what the test signals, and
        // result.signal must then equal the signal sent.
        auto running = std::async(std::launch::async, [&] { return qlt_after("echo $$ > " + pid_file.string(), get()); });
        // Waiting for at least 1 MiB of the temporary ensures the signal arrives part way through
        // the download, not before it starts.
        ASSERT_TRUE(wait_for_partial_temporary()) << signal_number;
        std::ifstream pid_text(pid_file);
        pid_t pid = 0;
        pid_text >> pid;
        ASSERT_GT(pid, 0);
        ::kill(pid, signal_number);
        const auto result = running.get();
        EXPECT_EQ(result.signal, signal_number) << result.err;
        expect_old_file_alone();
    }
}

TEST_F(InterruptedDownload, AWritePastTheFileSizeLimitFailsAndCleansUp) {
    serve(std::chrono::milliseconds(0));
    // 2048 blocks of 512 bytes is 1 MiB, well under the 4 MiB download. The run must end with
    // status 1 and no signal.
    const auto result = qlt_after("ulimit -f 2048", get());  // 1 MiB in the shell's blocks of 512 bytes
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("File too large"));
    expect_old_file_alone();
}

// Written through standard output, the download has no temporary to fall back on: the file
// keeps what it held and what arrived before the failure, as a failed `cat >>` would.
TEST_F(InterruptedDownload, AFailedWriteThroughADescriptorLeavesWhatArrived) {
    serve(std::chrono::milliseconds(0));
    // exec >> appends the shell's standard output to the destination, and qlt writes the download
    // to /dev/stdout. The 1 MiB limit counts the whole file, including the "old" it already holds.
    const auto result = qlt_after("ulimit -f 2048\nexec >> " + destination().string(),
                                  {"issue", "attachment", "get", "A-1", "core.dump", "--output", "/dev/stdout"});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("File too large"));
    std::ifstream kept(destination());
    const std::string bytes(std::istreambuf_iterator<char>(kept), {});
    // 3 bytes of "old" plus 1048573 bytes of 'n' reach exactly the 1 MiB limit.
    EXPECT_EQ(bytes, "old" + std::string(mebibyte - 3, 'n'));
}

}  // namespace
}  // namespace qlt::testing
