#pragma once

#include "qlt/cli/grammar.hpp"

// The tree as the user meets it: the declared tree plus the global arguments copied into every
// sub-command and the entries the parser adds of its own (-h/--help, -V/--version, `help`).
// Parsing, help and shell completions all work from this one expansion.
namespace qlt::cli::expanded {

inline constexpr const char* help_flag_id = "help";
inline constexpr const char* version_flag_id = "version";
inline constexpr const char* help_command_name = "help";

[[nodiscard]] Command expand(Command root);

// True for the `help` sub-command added by `expand` (it alone has no -h of its own).
[[nodiscard]] bool is_help_command(const Command& command);

}  // namespace qlt::cli::expanded
