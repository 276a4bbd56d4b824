#pragma once

#include <cstdint>
#include <string>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::attachment {

// Lists, uploads, downloads or removes the issue's attachments.
void run(const quillet_config::Config& config, const cli::IssueAttachmentCommands& command, const Context& context);

// A byte count in units of 1024 with two decimals (ties to even): "1023 B", "1.12 KB", up to
// GB. A negative count is 0.
[[nodiscard]] std::string format_size(std::int64_t bytes);

}  // namespace qlt::commands::issue::attachment
