#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/io.hpp"
#include "qlt/cli/args/project.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client::models {
struct User;
}

// `qlt project list|show|states` and `qlt project vcs list|show|add|update|delete`: projects,
// their State values and their VCS integration processors.
namespace qlt::commands::project {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::ProjectCommands& command, const Context& context);

void list(const quillet_config::Config& config, const cli::ProjectListArgs& args, const Context& context);
void show(const quillet_config::Config& config, const cli::ProjectShowArgs& args, const Context& context);
void states(const quillet_config::Config& config, const cli::ProjectStatesArgs& args, const Context& context);
void vcs_list(const quillet_config::Config& config, const cli::ProjectVcsListArgs& args, const Context& context);
void vcs_show(const quillet_config::Config& config, const cli::ProjectVcsShowArgs& args, const Context& context);
void vcs_add(const quillet_config::Config& config, const cli::ProjectVcsAddArgs& args, const Context& context);
void vcs_update(const quillet_config::Config& config, const cli::ProjectVcsUpdateArgs& args, const Context& context);
void vcs_delete(const quillet_config::Config& config, const cli::ProjectVcsDeleteArgs& args, const Context& context);

// "Full Name (login)", or whichever of the two is set; empty without a leader.
[[nodiscard]] std::string leader_display(const std::optional<quillet_client::models::User>& leader);

// The processor kind without its "...ChangesProcessor"-style suffix, when something is left.
[[nodiscard]] std::string_view short_processor_type(std::string_view type);

// The request a mutation would send, instead of sending it: the preview envelope for --json
// (printed under --quiet too), else "DRY-RUN: would send {endpoint}" and, for a payload that
// is not null, "payload: {compact JSON}", both silenced by --quiet.
void emit_dry_run_mutation(Io& io, bool json, std::string_view action, std::string_view project,
                           std::string_view endpoint, const nlohmann::ordered_json& payload);

// "/api/admin/projects/<{short name}>/plugins/vcsIntegrationSettings/processors", as typed: a
// preview knows no project id.
[[nodiscard]] std::string preview_processors_path(std::string_view short_name);

}  // namespace qlt::commands::project
