#pragma once

#include <string>
#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

// The `issue` group: creating, changing and viewing single issues.
namespace qlt::commands::issue {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::IssueCommands& command, const Context& context);

}  // namespace qlt::commands::issue
