#pragma once

#include <cstddef>
#include <string>

#include "qlt/cli/grammar.hpp"

// Help screens and usage lines of one command of the expanded tree. `path` is the program name
// followed by the command names down to this command ("qlt issue create").
namespace qlt::cli::help {

[[nodiscard]] std::string usage(const Command& command, const std::string& path);
// Lines are wrapped at spaces to `width` columns, continuation lines under the text column.
[[nodiscard]] std::string render(const Command& command, const std::string& path, std::size_t width);
// An argument as usage lines and errors name it: "--sprint <SPRINT>", "<QUERY>...".
[[nodiscard]] std::string usage_form(const Arg& arg);

}  // namespace qlt::cli::help
