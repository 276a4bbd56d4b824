#include "qlt/io.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>
#include <utility>

#include "quillet_client/error.hpp"

namespace qlt {

namespace {

// std::cin takes a failed read for the end of input; this tells them apart. The exception it
// throws reaches the reader because the stream rethrows under exceptions(badbit).
class StandardInputBuffer : public std::streambuf {
public:
    explicit StandardInputBuffer(bool closed) : closed_(closed) {}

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

quillet_client::descriptors::Inherited claim_standard_descriptors() {
    auto inherited = quillet_client::descriptors::Inherited::now();
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!inherited.includes(fd)) {
            // The lowest free descriptor, so this one, as those below it are open by now;
            // without /dev/null there is nothing better to do.
            ::open("/dev/null", O_RDONLY);
        }
    }
    return inherited;
}

Io::Io(std::ostream& out, std::ostream& err, std::istream& in, bool out_is_terminal,
       std::optional<std::size_t> terminal_width, quillet_client::descriptors::Inherited inherited)
    : out_(&out),
      err_(&err),
      in_(&in),
      out_is_terminal_(out_is_terminal),
      terminal_width_(terminal_width),
      inherited_(std::move(inherited)) {}

Io Io::with_error_as_output() const { return Io(*err_, *err_, *in_, false, std::nullopt, inherited_); }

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

Io Io::system(quillet_client::descriptors::Inherited inherited) {
    const auto width = stdout_terminal_width();
    static StandardInputBuffer input_buffer(!inherited.includes(STDIN_FILENO));
    static std::istream standard_input(&input_buffer);
    standard_input.exceptions(std::ios::badbit);
    return Io(std::cout, std::cerr, standard_input, width.has_value(), width, std::move(inherited));
}

TestIo::TestIo(std::string input, std::optional<std::size_t> terminal_width)
    : in_(std::move(input)),
      io_(out_, err_, in_, terminal_width.has_value(), terminal_width) {}

}  // namespace qlt
