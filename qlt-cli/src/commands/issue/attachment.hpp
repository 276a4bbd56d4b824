#pragma once

#include "commands/context.hpp"
#include "qlt/cli/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::attachment {

// Lists, uploads, downloads or removes the issue's attachments.
void run(const quillet_config::Config& config, const cli::IssueAttachmentCommands& command, const Context& context);

}  // namespace qlt::commands::issue::attachment
