#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/io.hpp"
#include "qlt/cli/args/sprint.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client::models {
struct Sprint;
}
namespace quillet_client::api {
struct SprintWrite;
}

// `qlt sprint list|current|create|update`: the sprints of one agile board.
namespace qlt::commands::sprint {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::SprintCommands& command, const Context& context);

// `--board` when it has a non-blank character (as typed), else the configured board (as
// stored); throws "no board specified: ..." when neither is there.
[[nodiscard]] std::string resolve_board(const quillet_config::Config& config, const std::optional<std::string>& board);

// The heading and one line per sprint; the tracker's current flag marks a sprint.
void render_sprint_list(Io& io, std::string_view board, const std::vector<quillet_client::models::Sprint>& sprints);

// The sprint a create or update sent back, as JSON or as "{verb} sprint '{}' on board '{}'.".
void emit_sprint_result(Io& io, const quillet_client::models::Sprint& sprint, std::string_view board, bool json,
                        std::string_view verb);

// The milliseconds of a --start or --finish date; throws with the option's name as context.
[[nodiscard]] std::optional<std::int64_t> parse_date_option(std::string_view option,
                                                            const std::optional<std::string>& date);

// Under --dry-run, what a create or update would send: "DRY-RUN: would POST {path} with {body}"
// or, with --json, the action envelope. --quiet silences neither.
void emit_sprint_dry_run(Io& io, std::string_view board, std::string_view action,
                         const quillet_client::api::SprintWrite& write, bool json);

}  // namespace qlt::commands::sprint

namespace qlt::commands::sprint::list {
void run(const quillet_config::Config& config, const cli::SprintListArgs& args, const Context& context);
}
namespace qlt::commands::sprint::current {
void run(const quillet_config::Config& config, const cli::SprintCurrentArgs& args, const Context& context);
}
namespace qlt::commands::sprint::create {
void run(const quillet_config::Config& config, const cli::SprintCreateArgs& args, const Context& context);
}
namespace qlt::commands::sprint::update {
void run(const quillet_config::Config& config, const cli::SprintUpdateArgs& args, const Context& context);
}
