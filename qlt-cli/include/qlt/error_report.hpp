#pragma once

#include <exception>
#include <string>

namespace qlt {

// The "Error: ..." report of a failed command, with its "Caused by:" chain and final newline.
[[nodiscard]] std::string format_error_report(const std::exception& error);

}  // namespace qlt
