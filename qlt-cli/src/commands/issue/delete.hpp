#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::delete_cmd {

// Deletes the issue after a y/N question (none under --yes or dry run).
void run(const quillet_config::Config& config, const cli::IssueDeleteArgs& args, const Context& context);

}  // namespace qlt::commands::issue::delete_cmd
