#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "qlt/cli/command_line.hpp"
#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

// The whole command tree, built anew at each call (environment fallbacks are read now).
[[nodiscard]] Command command_tree();

// Help pages are wrapped to this width when standard output is not a terminal.
inline constexpr std::size_t default_help_width = 80;

// Parses a whole argument list (argv[0] is the program path) without ending the process:
// either the parsed line, or what to print and the exit status (help, version, usage error).
using ParseOutcome = std::variant<Cli, ParseExit>;
[[nodiscard]] ParseOutcome try_parse(const std::vector<std::string>& argv,
                                     std::size_t help_width = default_help_width);

}  // namespace qlt::cli
