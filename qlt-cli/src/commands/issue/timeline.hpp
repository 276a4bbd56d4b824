#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::timeline {

// Prints the planning timeline of the issues or of a query.
void run(const quillet_config::Config& config, const cli::IssueTimelineArgs& args, const Context& context);

}  // namespace qlt::commands::issue::timeline
