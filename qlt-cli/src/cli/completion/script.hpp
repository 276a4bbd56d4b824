#pragma once

#include <string>

#include "qlt/cli/args/completions.hpp"
#include "qlt/cli/grammar.hpp"

// Shell completion scripts, generated from the command tree so they cannot drift from the grammar.
namespace qlt::cli::completion {

// The whole script for `shell`, completing `program` by the declared `tree` (expanded here
// with the global arguments and the parser's own entries).
[[nodiscard]] std::string script(Shell shell, const Command& tree, const std::string& program);

}  // namespace qlt::cli::completion
