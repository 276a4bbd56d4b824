#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::sprint_show {

// Prints the sprints the issue belongs to.
void run(const quillet_config::Config& config, const cli::IssueSprintShowArgs& args, const Context& context);

}  // namespace qlt::commands::issue::sprint_show
