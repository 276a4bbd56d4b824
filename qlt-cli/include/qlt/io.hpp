#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "quillet_client/descriptors.hpp"

namespace qlt {

// Call before anything opens a file: records the descriptors the process was started with,
// then gives each of the standard descriptors 0, 1 and 2 that is closed /dev/null, open for
// reading only, so no file or socket opened later is read as standard input or written as
// standard output or error, and a write there fails as on the closed one.
[[nodiscard]] quillet_client::descriptors::Inherited claim_standard_descriptors();

// The process's standard streams and what is known about the terminal. All printing goes
// through one of these, so commands can be run against string buffers in tests.
class Io {
public:
    Io(std::ostream& out, std::ostream& err, std::istream& in, bool out_is_terminal,
       std::optional<std::size_t> terminal_width, quillet_client::descriptors::Inherited inherited = {});

    // The real standard streams; the width is read from the terminal when stdout is one.
    // Standard input is read with read(2), so a failing read throws from the reading call
    // instead of looking like the end of input; when it was closed at start-up, every read
    // throws EBADF's message.
    static Io system(quillet_client::descriptors::Inherited inherited);

    // This one with standard error in place of standard output, for the status line of a write
    // that standard output carries, so that it holds what was written alone.
    [[nodiscard]] Io with_error_as_output() const;

    std::ostream& out() const { return *out_; }
    std::ostream& err() const { return *err_; }
    std::istream& in() const { return *in_; }
    bool out_is_terminal() const { return out_is_terminal_; }
    // Width available to tables: the terminal's when stdout is one, none (unlimited) otherwise.
    std::optional<std::size_t> table_width() const {
        return out_is_terminal_ ? terminal_width_ : std::nullopt;
    }
    // The descriptors the process was started with (see claim_standard_descriptors): those the
    // user may have given it.
    const quillet_client::descriptors::Inherited& inherited() const { return inherited_; }

private:
    std::ostream* out_;
    std::ostream* err_;
    std::istream* in_;
    bool out_is_terminal_;
    std::optional<std::size_t> terminal_width_;
    quillet_client::descriptors::Inherited inherited_;
};

// The width of the terminal on standard output (80 when it does not say); none when standard
// output is not a terminal.
[[nodiscard]] std::optional<std::size_t> stdout_terminal_width();

// An Io over string buffers, for tests.
class TestIo {
public:
    explicit TestIo(std::string input = {}, std::optional<std::size_t> terminal_width = std::nullopt);

    Io& io() { return io_; }
    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }

private:
    std::ostringstream out_;
    std::ostringstream err_;
    std::istringstream in_;
    Io io_;
};

}  // namespace qlt
