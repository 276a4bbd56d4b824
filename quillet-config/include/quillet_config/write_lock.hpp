#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace quillet_config {

// How long a writer waits for another run's lock before giving up: a run that holds it
// longer is stuck, or is another user's holding it on purpose.
constexpr std::chrono::milliseconds default_lock_wait = std::chrono::seconds(10);

// An exclusive advisory lock on a directory, held while this value lives. Every
// read-change-write of the instance store or of a --config file holds one from its first
// read to its last write, so runs at the same time never lose each other's changes.
// Locking the directory itself leaves no lock file behind, and files renamed into it do
// not escape the lock.
class WriteLock {
public:
    // Waits up to `wait` while another run holds the directory's lock. Throws "lock {}" with
    // the cause, "{what} is locked by another process" when the wait runs out.
    WriteLock(const std::filesystem::path& directory, std::string_view what,
              std::chrono::milliseconds wait = default_lock_wait);
    ~WriteLock();
    WriteLock(WriteLock&& other) noexcept;
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    WriteLock& operator=(WriteLock&&) = delete;

private:
    int fd_;
};

}  // namespace quillet_config
