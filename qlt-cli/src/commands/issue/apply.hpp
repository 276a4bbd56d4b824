#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::apply {

// Sends one raw tracker command to every issue given, in one request.
void run(const quillet_config::Config& config, const cli::IssueApplyArgs& args, const Context& context);

}  // namespace qlt::commands::issue::apply
