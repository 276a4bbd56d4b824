#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::set_state {

// Sets the State field to the joined words.
void run(const quillet_config::Config& config, const cli::IssueSetStateArgs& args, const Context& context);

}  // namespace qlt::commands::issue::set_state
