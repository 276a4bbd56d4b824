#include "qlt/io.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

namespace qlt {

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

Io Io::system() {
    const auto width = stdout_terminal_width();
    return Io(std::cout, std::cerr, std::cin, width.has_value(), width);
}

TestIo::TestIo(std::string input, std::optional<std::size_t> terminal_width)
    : in_(std::move(input)),
      io_(out_, err_, in_, terminal_width.has_value(), terminal_width) {}

}  // namespace qlt
