/*
 * Handles the file-system side of configuration storage. It finds the config home, writes a
 * user-named file with owner-only access, and provides WriteLock, which serializes changes to a
 * directory with flock on a descriptor for that directory. lock_source chooses what to lock for a
 * ConfigSource: the directory of a user file's final link target, or the instance store through
 * Instances::lock.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "file_io.hpp"
#include "quillet_client/environment.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_config/config.hpp"
#include "quillet_config/instances.hpp"
#include "quillet_config/write_lock.hpp"

namespace quillet_config {

namespace {

namespace files = quillet_client::files;

// A bare file name gives "." so callers never receive an empty path.
std::filesystem::path directory_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The directory a user-named file is written in: that of its link's final target.
std::filesystem::path create_directory_of(const std::filesystem::path& path) {
    // create_directories succeeds when the directory already exists. A regular file in the way
    // makes it fail under the "create <directory>" context.
    const std::filesystem::path directory = directory_of(files::resolve_links(path));
    quillet_client::with_context("create " + directory.string(),
                                 [&] { std::filesystem::create_directories(directory); });
    return directory;
}

// Polls rather than blocks, so the wait has an end without a timer signal.
void take_lock(int fd, std::string_view what, std::chrono::milliseconds wait) {
    // Example with a 25 ms wait: attempts come at about 0, 10, 20 and 25 ms, and the last sleep is
    // cut to the 5 ms left. The failure after that throws. With a zero wait, there is one attempt.
    // EINTR retries at once, and any error other than EWOULDBLOCK is thrown as an OS error.
    constexpr auto poll_interval = std::chrono::milliseconds(10);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            quillet_client::throw_os_error("flock", errno);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            throw quillet_client::Error(fmt::format("{} is locked by another process", what));
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(poll_interval, deadline - now));
    }
}

}  // namespace

std::filesystem::path xdg_config_home() {
    // An empty XDG_CONFIG_HOME counts as unset and falls through to HOME.
    if (const auto xdg = quillet_client::environment_variable("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
        return *xdg;
    }
    if (const auto home = quillet_client::environment_variable("HOME")) {
        return std::filesystem::path(*home) / ".config";
    }
    throw quillet_client::Error("HOME not set");
}

// check_replaceable runs before any directory is created or any byte is written, so a refused
// target leaves no side effect. Writing follows links: a symbolic link stays in place while its
// target gets the new contents, and the file ends up owner-only even if it was 0644 before.
void write_secure(const std::filesystem::path& path, std::string_view contents) {
    file_io::check_replaceable(path);
    if (path.has_parent_path()) {
        (void)create_directory_of(path);
    }
    quillet_client::with_context("write " + path.string(), [&] {
        files::write_file(path, contents, {files::Access::owner_only, files::Links::follow});
    });
}

// The descriptor is open only for reading the directory; flock on it is the lock itself. O_CLOEXEC
// keeps child processes from inheriting the descriptor, and with it the lock.
WriteLock::WriteLock(const std::filesystem::path& directory, std::string_view what, std::chrono::milliseconds wait)
    : fd_(-1) {
    quillet_client::with_context("lock " + directory.string(), [&] {
        fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            quillet_client::throw_os_error("open", errno);
        }
        // A failed lock closes the descriptor here, because the destructor never runs for a
        // constructor that throws.
        try {
            take_lock(fd_, what, wait);
        } catch (...) {
            ::close(fd_);
            throw;
        }
    });
}

WriteLock::~WriteLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor releases the lock
    }
}

// The source is left at -1, so only the moved-to lock closes the descriptor and releases the lock.
WriteLock::WriteLock(WriteLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

WriteLock lock_source(const ConfigSource& source) {
    if (const auto* file = std::get_if<ConfigSource::File>(&source.value)) {
        // Before the lock and the change's read: a pipe has no directory of its own, and
        // nothing left to read a second time.
        file_io::check_replaceable(file->path);
        // The lock is on the directory of the link's final target, which is the same directory
        // write_secure writes in.
        return WriteLock(create_directory_of(file->path), "the directory");
    }
    return instances::Instances::on_disk().lock();
}

}  // namespace quillet_config
