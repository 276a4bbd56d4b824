#pragma once

#include <cstdint>
#include <stdexcept>

namespace qlt {

// Raised when the log output cannot be installed; the entry ends the process with status 101.
class LoggingInstallError : public std::runtime_error {
public:
    LoggingInstallError() : std::runtime_error("Unable to install global subscriber") {}
};

inline constexpr int logging_install_failure_status = 101;

// Installs the log output once, with a filter from QUILLET_LOG when that is set and valid,
// otherwise every target at error and `qlt` targets at warn/info/debug/trace by `verbose`.
// Throws LoggingInstallError on a second call or when the output cannot be set up.
void init_tracing(std::uint8_t verbose);

}  // namespace qlt
