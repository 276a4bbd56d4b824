#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::create {

// Creates the issue and prints it, or its JSON form.
void run(const quillet_config::Config& config, const cli::IssueCreateArgs& args, const Context& context);

}  // namespace qlt::commands::issue::create
