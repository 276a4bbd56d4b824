/*
 * POSIX descriptor helpers: a snapshot of the descriptors open at one moment, an owning Descriptor
 * that closes on reset or close, and close-on-exec pipes. Also non-blocking mode, and draining
 * whatever a non-blocking descriptor holds ready.
 */
#include "quillet_client/descriptors.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace quillet_client::descriptors {

namespace {

// Reads errno, so it must run directly after the failed call, before anything else can change
// errno.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// F_GETFD fails with EBADF only for a closed descriptor; any other failure still counts as open.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) >= 0 || errno != EBADF; }

}  // namespace

// Entries "." and ".." fail from_chars, and the listing's own descriptor is left out. Without
// /proc only 0, 1 and 2 are probed. The list is sorted for the binary search in includes.
Inherited Inherited::now() {
    std::vector<int> fds;
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (is_open(fd)) {
                fds.push_back(fd);
            }
        }
        return Inherited(std::move(fds));
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        int fd = -1;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
        if (error == std::errc() && end == name.data() + name.size() && fd != ::dirfd(listing)) {
            fds.push_back(fd);
        }
    }
    ::closedir(listing);
    std::sort(fds.begin(), fds.end());
    return Inherited(std::move(fds));
}

// With no list held, every descriptor counts as included.
bool Inherited::includes(int fd) const { return !fds_ || std::binary_search(fds_->begin(), fds_->end(), fd); }

// Ignores close errors, as noexcept requires; close() reports them. Both set fd_ to -1 before
// closing, so a failed close never leaves the descriptor to be closed again.
void Descriptor::reset() noexcept {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

void Descriptor::close() {
    if (::close(std::exchange(fd_, -1)) != 0) {
        fail("close");
    }
}

// O_CLOEXEC is set at creation, so neither end is left without it between calls.
Pipe make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    return {Descriptor(fds[0]), Descriptor(fds[1])};
}

void set_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        fail("fcntl");
    }
}

// Reads until read returns 0 or fails, retrying EINTR. True means the descriptor would block, so
// more may come later. False means end of file or another error, which errno distinguishes.
bool read_available(int fd, std::string& sink) {
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            sink.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

}  // namespace quillet_client::descriptors
