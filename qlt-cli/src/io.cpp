#include "qlt/io.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>

#include "quillet_client/error.hpp"

namespace qlt {

namespace {

// std::cin takes a failed read for the end of input; this tells them apart. The exception it
// throws reaches the reader because the stream rethrows under exceptions(badbit).
class StandardInputBuffer : public std::streambuf {
public:
    explicit StandardInputBuffer(StandardInput input) : closed_(input == StandardInput::closed) {}

protected:
    int_type underflow() override {
        if (closed_) {
            quillet_client::throw_os_error({}, EBADF);
        }
        ssize_t count = 0;
        do {
            count = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            quillet_client::throw_os_error({}, errno);
        }
        if (count == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    bool closed_;
    // Not zeroed: every byte is read into before it is used, and zeroing would touch all its
    // pages at each start.
    std::array<char, 65536> buffer_;
};

}  // namespace

StandardInput claim_standard_input() {
    if (::fcntl(STDIN_FILENO, F_GETFD) >= 0 || errno != EBADF) {
        return StandardInput::open;
    }
    // The lowest free descriptor, so 0; without /dev/null there is nothing better to do.
    ::open("/dev/null", O_RDONLY);
    return StandardInput::closed;
}

Io::Io(std::ostream& out, std::ostream& err, std::istream& in, bool out_is_terminal,
       std::optional<std::size_t> terminal_width)
    : out_(&out), err_(&err), in_(&in), out_is_terminal_(out_is_terminal), terminal_width_(terminal_width) {}

std::optional<std::size_t> stdout_terminal_width() {
    if (::isatty(STDOUT_FILENO) != 1) {
        return std::nullopt;
    }
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

Io Io::system(StandardInput input) {
    const auto width = stdout_terminal_width();
    static StandardInputBuffer input_buffer(input);
    static std::istream standard_input(&input_buffer);
    standard_input.exceptions(std::ios::badbit);
    return Io(std::cout, std::cerr, standard_input, width.has_value(), width);
}

TestIo::TestIo(std::string input, std::optional<std::size_t> terminal_width)
    : in_(std::move(input)),
      io_(out_, err_, in_, terminal_width.has_value(), terminal_width) {}

}  // namespace qlt
