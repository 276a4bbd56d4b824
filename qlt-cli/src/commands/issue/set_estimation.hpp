#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::set_estimation {

// Sets the Estimation field to a number of minutes.
void run(const quillet_config::Config& config, const cli::IssueSetEstimationArgs& args, const Context& context);

}  // namespace qlt::commands::issue::set_estimation
