#pragma once

#include <string_view>
#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/io.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client::models {
struct Sprint;
}

namespace qlt::commands::issue::sprint_show {

// Prints the sprints the issue belongs to.
void run(const quillet_config::Config& config, const cli::IssueSprintShowArgs& args, const Context& context);

// "Sprints for issue '{}':" and one line per sprint, the current one marked; "  (none)" when empty.
void render(Io& io, std::string_view issue_id, const std::vector<quillet_client::models::Sprint>& sprints);

}  // namespace qlt::commands::issue::sprint_show
