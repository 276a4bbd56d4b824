/*
 * Prints the completion script for the whole command tree, under the program name "qlt"; nothing
 * is loaded or fetched.
 */
#include "commands/completions.hpp"

#include <ostream>

#include "cli/completion/script.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/cli/parse.hpp"

namespace qlt::commands::completions {

void run(const cli::CompletionsArgs& args, const Context& context) {
    context.io.out() << cli::completion::script(args.shell, cli::command_tree(), "qlt");
}

}  // namespace qlt::commands::completions
