#pragma once

#include <string>
#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::timeline {

// Prints the planning timeline of the issues or of a query.
void run(const quillet_config::Config& config, const cli::IssueTimelineArgs& args, const Context& context);

// The texts joined by ", ", or "-" for none.
[[nodiscard]] std::string join_or_dash(const std::vector<std::string>& texts);

}  // namespace qlt::commands::issue::timeline
