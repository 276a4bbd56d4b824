#pragma once

#include <filesystem>

namespace quillet_config {

// An exclusive advisory lock on a directory, held while this value lives. Every
// read-change-write of the instance store or of a --config file holds one from its first
// read to its last write, so runs at the same time never lose each other's changes.
// Locking the directory itself leaves no lock file behind, and files renamed into it do
// not escape the lock.
class WriteLock {
public:
    // Waits until no other run holds the directory's lock. Throws "lock {}" with the cause.
    explicit WriteLock(const std::filesystem::path& directory);
    ~WriteLock();
    WriteLock(WriteLock&& other) noexcept;
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    WriteLock& operator=(WriteLock&&) = delete;

private:
    int fd_;
};

}  // namespace quillet_config
