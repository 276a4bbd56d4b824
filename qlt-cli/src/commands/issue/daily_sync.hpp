#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::daily_sync {

// Logs work, comments and sets the state, in that order.
void run(const quillet_config::Config& config, const cli::IssueDailySyncArgs& args, const Context& context);

}  // namespace qlt::commands::issue::daily_sync
