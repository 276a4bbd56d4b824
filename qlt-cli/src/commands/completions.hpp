#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/completions.hpp"

namespace qlt::commands::completions {

// Writes the completion script of the chosen shell for the whole command tree to standard output.
void run(const cli::CompletionsArgs& args, const Context& context);

}  // namespace qlt::commands::completions
