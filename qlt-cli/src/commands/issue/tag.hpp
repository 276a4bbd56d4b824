#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

// Tags go on and off through the tracker's command language.
namespace qlt::commands::issue::tag {

void run(const quillet_config::Config& config, const cli::IssueTagCommands& command, const Context& context);
void add(const quillet_config::Config& config, const cli::IssueTagAddArgs& args, const Context& context);
void remove(const quillet_config::Config& config, const cli::IssueTagRemoveArgs& args, const Context& context);

}  // namespace qlt::commands::issue::tag
