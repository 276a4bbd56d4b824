#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "quillet_client/log.hpp"

namespace qlt {

// The environment variable whose directives, when set and usable, alone decide what is logged.
inline constexpr const char* log_filter_variable = "QUILLET_LOG";

// Raised when the log output cannot be installed; the entry ends the process with status 101.
class LoggingInstallError : public std::runtime_error {
public:
    LoggingInstallError() : std::runtime_error("Unable to install global subscriber") {}
};

inline constexpr int logging_install_failure_status = 101;

// Every target at error, `qlt` targets at warn, info, debug or trace for 0, 1, 2 or 3+.
[[nodiscard]] quillet_client::log::Filter default_filter(std::uint8_t verbose);

// The variable's filter when it is set and every directive in it parses, else the default.
[[nodiscard]] quillet_client::log::Filter select_filter(std::optional<std::string_view> variable,
                                                        std::uint8_t verbose);

// Plain lines when NO_COLOR holds a non-empty value, styled ones otherwise.
[[nodiscard]] quillet_client::log::Style select_style(std::optional<std::string_view> no_color);

// Installs the log output once, from the environment and `verbose`.
// Throws LoggingInstallError on a second call or when the output cannot be set up.
void init_tracing(std::uint8_t verbose);

}  // namespace qlt
