#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::schedule {

// Writes the start and due dates, start first.
void run(const quillet_config::Config& config, const cli::IssueScheduleArgs& args, const Context& context);

}  // namespace qlt::commands::issue::schedule
