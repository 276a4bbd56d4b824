#pragma once

#include <string>

#include "qlt/cli/grammar.hpp"

// One generator per shell; each takes the expanded tree and the program name.
namespace qlt::cli::completion {

[[nodiscard]] std::string bash_script(const Command& root, const std::string& program);
[[nodiscard]] std::string elvish_script(const Command& root, const std::string& program);
[[nodiscard]] std::string fish_script(const Command& root, const std::string& program);
[[nodiscard]] std::string powershell_script(const Command& root, const std::string& program);
[[nodiscard]] std::string zsh_script(const Command& root, const std::string& program);

}  // namespace qlt::cli::completion
