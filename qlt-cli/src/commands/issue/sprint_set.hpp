#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client {
class Client;
}

namespace qlt::commands::issue::sprint_set {

// Moves the issues into a sprint of a board.
void run(const quillet_config::Config& config, const cli::IssueSprintSetArgs& args, const Context& context);

// `--sprint` when not blank (as typed), else the configured sprint (as stored), else the
// board's current sprint. Throws "could not determine current sprint ..." for a board
// without sprints, and the listing's failure under "list sprints".
[[nodiscard]] std::string resolve_sprint(const quillet_client::Client& client, const quillet_config::Config& config,
                                         std::string_view board, const std::optional<std::string>& sprint,
                                         const Context& context);

}  // namespace qlt::commands::issue::sprint_set
