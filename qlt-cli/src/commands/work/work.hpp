#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/work.hpp"

namespace quillet_config {
struct Config;
}

// `qlt work add|check|list|delete`: the time-tracking work items of issues.
namespace qlt::commands::work {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::WorkCommands& command, const Context& context);

}  // namespace qlt::commands::work

namespace qlt::commands::work::add {
void run(const quillet_config::Config& config, const cli::WorkAddArgs& args, const Context& context);
}
namespace qlt::commands::work::check {
void run(const quillet_config::Config& config, const cli::WorkCheckArgs& args, const Context& context);
}
namespace qlt::commands::work::list {
void run(const quillet_config::Config& config, const cli::WorkListArgs& args, const Context& context);
}
namespace qlt::commands::work::delete_cmd {
void run(const quillet_config::Config& config, const cli::WorkDeleteArgs& args, const Context& context);
}
