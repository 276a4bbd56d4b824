#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::history {

// Prints the issue's activities by category and date window.
void run(const quillet_config::Config& config, const cli::IssueHistoryArgs& args, const Context& context);

}  // namespace qlt::commands::issue::history
