#pragma once

#include <string>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::update {

// "state {} priority {} type {} for {}", each part only for an option given with a non-empty
// value, inserted as typed; empty when there is none.
[[nodiscard]] std::string build_field_command(const cli::IssueUpdateArgs& args);

// Changes summary and description first, then applies the field command.
void run(const quillet_config::Config& config, const cli::IssueUpdateArgs& args, const Context& context);

}  // namespace qlt::commands::issue::update
