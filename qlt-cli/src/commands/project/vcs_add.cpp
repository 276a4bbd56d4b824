/*
 * Adds a VCS integration processor to a project, or under --dry-run only shows the request. The
 * dry-run path builds its payload from the arguments alone and prints it through
 * emit_dry_run_mutation. The real path creates the processor through the API and reports the id
 * and path the server sent back, and under --json also the processor's JSON.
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
#include "quillet_client/models/project.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

namespace {

// What a preview can say without asking the tracker: the server by the URL typed, since its
// id is unknown.
nlohmann::ordered_json add_preview_payload(const cli::ProjectVcsAddArgs& args) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    // In this preview the type is always the Gitea processor constant, and the server is an object
    // holding only the URL as typed.
    payload["$type"] = quillet_client::api::GITEA_PROCESSOR_TYPE;
    payload["server"] = {{"url", args.server}};
    payload["path"] = args.path;
    // enabled is the inverse of --disabled. branchSpecification appears only when a branch spec
    // was given, so the preview never shows a null for it.
    payload["enabled"] = !args.disabled;
    if (args.branch_spec) {
        payload["branchSpecification"] = *args.branch_spec;
    }
    return payload;
}

}  // namespace

void vcs_add(const quillet_config::Config& config, const cli::ProjectVcsAddArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    if (runtime::is_dry_run()) {
        emit_dry_run_mutation(context.io, args.json, "vcs-add", args.short_name,
                              "POST " + preview_processors_path(args.short_name), add_preview_payload(args));
        return;
    }
    // The error label names the project, for example "add VCS processor to ABC".
    const auto processor = quillet_client::with_context(fmt::format("add VCS processor to {}", args.short_name), [&] {
        return quillet_client::api::create_project_vcs_processor(client, args.short_name, args.server, args.path,
                                                                 args.branch_spec, !args.disabled);
    });
    using quillet_client::text::sanitize;
    // The id and path come from the server and are sanitized. The short name was typed by the user
    // and is printed as given. Without --json the report's data is an empty ordered_json.
    report(context.io,
           status_line(fmt::format("Added VCS processor {} ({}) to {}.", sanitize(processor.id),
                                   sanitize(processor.path), args.short_name),
                       args.json),
           args.json ? quillet_client::to_json(processor) : nlohmann::ordered_json());
}

}  // namespace qlt::commands::project
