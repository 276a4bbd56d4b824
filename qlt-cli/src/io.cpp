#include "qlt/io.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

namespace qlt {

Io::Io(std::ostream& out, std::ostream& err, std::istream& in, bool out_is_terminal,
       std::optional<std::size_t> terminal_width)
    : out_(&out), err_(&err), in_(&in), out_is_terminal_(out_is_terminal), terminal_width_(terminal_width) {}

Io Io::system() {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    std::optional<std::size_t> width;
    winsize size{};
    if (terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        width = size.ws_col;
    } else if (terminal) {
        width = 80;
    }
    return Io(std::cout, std::cerr, std::cin, terminal, width);
}

TestIo::TestIo(std::string input, std::optional<std::size_t> terminal_width)
    : in_(std::move(input)),
      io_(out_, err_, in_, terminal_width.has_value(), terminal_width) {}

}  // namespace qlt
