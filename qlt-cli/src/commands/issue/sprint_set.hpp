#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::sprint_set {

// Moves the issues into a sprint of a board.
void run(const quillet_config::Config& config, const cli::IssueSprintSetArgs& args, const Context& context);

}  // namespace qlt::commands::issue::sprint_set
