#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::link {

enum class LinkAction { link, unlink };

// Links the two issues by the verb of the link type, or removes that link.
void run_link_inner(const quillet_config::Config& config, const cli::IssueLinkArgs& args, LinkAction action,
                    const Context& context);

}  // namespace qlt::commands::issue::link
