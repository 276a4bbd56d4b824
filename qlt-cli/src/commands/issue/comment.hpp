#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::comment {

// Adds a comment given as words or read with read_text_arg.
void run(const quillet_config::Config& config, const cli::IssueCommentArgs& args, const Context& context);

}  // namespace qlt::commands::issue::comment
