/*
 * Dispatches the project sub-commands and holds the helpers they share. run loads the active
 * configuration once and passes the same Config to the handler that the parsed command variant
 * selects; the vcs group needs a second, nested visit. leader_display and short_processor_type
 * shape values for tables and details. emit_dry_run_mutation and preview_processors_path build
 * what the mutating vcs commands print under --dry-run instead of sending a request.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <variant>

#include "commands/toolkit/overloaded.hpp"
#include "commands/project/project.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

void run(const cli::ProjectCommands& command, const Context& context) {
    // Only the first member of the loaded pair is used, and config is a reference into active, so
    // active must stay alive until the visit returns.
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    using P = cli::ProjectCommands;
    using V = cli::ProjectVcsCommands;
    std::visit(Overloaded{
                   [&](const P::List& sub) { list(config, sub.args, context); },
                   [&](const P::Show& sub) { show(config, sub.args, context); },
                   [&](const P::States& sub) { states(config, sub.args, context); },
                   [&](const P::Vcs& vcs) {
                       // The vcs group carries its own variant in vcs.command.command, so a second
                       // visit selects the vcs handler.
                       std::visit(Overloaded{
                                      [&](const V::List& sub) { vcs_list(config, sub.args, context); },
                                      [&](const V::Show& sub) { vcs_show(config, sub.args, context); },
                                      [&](const V::Add& sub) { vcs_add(config, sub.args, context); },
                                      [&](const V::Update& sub) { vcs_update(config, sub.args, context); },
                                      [&](const V::Delete& sub) { vcs_delete(config, sub.args, context); },
                                  },
                                  vcs.command.command);
                   },
               },
               command.command);
}

std::string leader_display(const std::optional<quillet_client::models::User>& leader) {
    if (!leader) {
        return {};
    }
    // A leader with only a login or only a full name shows that one alone, so the output never has
    // an empty "()" or a leading blank.
    if (leader->fullName.empty()) {
        return leader->login;
    }
    if (leader->login.empty()) {
        return leader->fullName;
    }
    return fmt::format("{} ({})", leader->fullName, leader->login);
}

std::string_view short_processor_type(std::string_view type) {
    // Longer suffixes come first so that the longest match is the one removed:
    // "XProjectVcsChangesProcessor" becomes "X", not "XProjectVcs".
    constexpr std::array<std::string_view, 4> suffixes{"ProjectVcsChangesProcessor", "VcsChangesProcessor",
                                                       "ChangesProcessor", "Processor"};
    for (const auto suffix : suffixes) {
        // The strict size check keeps a type that equals a suffix, such as "Processor", whole
        // instead of returning an empty view.
        if (type.size() > suffix.size() && type.ends_with(suffix)) {
            return type.substr(0, type.size() - suffix.size());
        }
    }
    return type;
}

void emit_dry_run_mutation(Io& io, bool json, std::string_view action, std::string_view project,
                           std::string_view endpoint, const nlohmann::ordered_json& payload) {
    nlohmann::ordered_json preview = nlohmann::ordered_json::object();
    preview["project"] = project;
    preview["action"] = action;
    preview["dry_run"] = true;
    preview["endpoint"] = endpoint;
    preview["payload"] = payload;
    auto what = fmt::format("would send {}", endpoint);
    // A null payload, as vcs_delete passes, leaves out the payload text line; the JSON preview
    // still holds "payload": null.
    if (!payload.is_null()) {
        what += fmt::format("\npayload: {}", payload.dump());
    }
    report(io, dry_run_line(std::move(what), json), preview);
}

std::string preview_processors_path(std::string_view short_name) {
    return fmt::format("/api/admin/projects/<{}>/plugins/vcsIntegrationSettings/processors", short_name);
}

}  // namespace qlt::commands::project
