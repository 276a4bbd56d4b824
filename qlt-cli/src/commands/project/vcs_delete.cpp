/*
 * Deletes one VCS processor of a project by id, or under --dry-run only shows the DELETE it would
 * send. The preview has a null payload, so its text form is the endpoint line alone. After a real
 * deletion the report's JSON is an action envelope holding the id, because the API call returns
 * nothing.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/project/project.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

// Asks nothing: the command has no --yes to skip a question with.
void vcs_delete(const quillet_config::Config& config, const cli::ProjectVcsDeleteArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    if (runtime::is_dry_run()) {
        emit_dry_run_mutation(context.io, args.json, "vcs-delete", args.short_name,
                              fmt::format("DELETE {}/{}", preview_processors_path(args.short_name), args.id),
                              nullptr);
        return;
    }
    quillet_client::with_context(fmt::format("delete VCS processor {} for {}", args.id, args.short_name), [&] {
        quillet_client::api::delete_project_vcs_processor(client, args.short_name, args.id);
    });
    // The id and short name are printed as typed, since there is no server reply to take them
    // from.
    report(context.io,
           Report{.json = args.json,
                  .dry_run = std::nullopt,  // handled above, with its own preview
                  .status = fmt::format("Deleted VCS processor {} from {}.", args.id, args.short_name)},
           action_envelope("project", args.short_name, "vcs-delete", {{"id", args.id}}));
}

}  // namespace qlt::commands::project
