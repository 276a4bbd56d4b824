#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::inspect {

// Prints the issue with its comments, work items, sprints and links.
void run(const quillet_config::Config& config, const cli::IssueInspectArgs& args, const Context& context);

}  // namespace qlt::commands::issue::inspect
