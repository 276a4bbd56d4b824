#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Owned file descriptors, pipes, and reading what a child process wrote into one.
namespace quillet_client::descriptors {

// A descriptor closed when it goes, or by reset(); -1 holds none.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] bool is_open() const noexcept { return fd_ >= 0; }
    void reset() noexcept;
    // Closes now, so that a failing close is seen: throws std::system_error "close".
    void close();

private:
    int fd_;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

// A pipe whose ends close on exec. Throws std::system_error "pipe".
[[nodiscard]] Pipe make_pipe();

// The descriptors a process was started with; made by default, a record of none that takes
// every descriptor for one of them.
class Inherited {
public:
    Inherited() = default;
    // Those open now, from /proc/self/fd (without it, those of 0, 1 and 2 that are open): call
    // before the process opens anything.
    [[nodiscard]] static Inherited now();
    // Whether the descriptor is one of them (always, for a record of none).
    [[nodiscard]] bool includes(int fd) const;

private:
    explicit Inherited(std::vector<int> fds) : fds_(std::move(fds)) {}

    std::optional<std::vector<int>> fds_;  // sorted
};

// Makes reads and writes on `fd` return at once. Throws std::system_error "fcntl".
void set_nonblocking(int fd);

// Appends what the non-blocking `fd` holds now; false once its stream has ended (a
// terminal's master side reports that as an error once the other side is closed).
bool read_available(int fd, std::string& sink);

}  // namespace quillet_client::descriptors
