/*
 * Changes the enabled flag, path or branch specification of one VCS processor, or under --dry-run
 * shows the POST it would send. Only options that were given enter the preview payload. All three
 * reach the update call as optionals. The real path reports the id the server returned and, under
 * --json, the updated processor.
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

nlohmann::ordered_json update_preview_payload(const cli::ProjectVcsUpdateArgs& args) {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    // A field is added only when its option was given. An update with no options therefore
    // previews an empty object, not null, and emit_dry_run_mutation still prints the line
    // "payload: {}".
    if (args.enabled) {
        payload["enabled"] = *args.enabled;
    }
    if (args.path) {
        payload["path"] = *args.path;
    }
    if (args.branch_spec) {
        payload["branchSpecification"] = *args.branch_spec;
    }
    return payload;
}

}  // namespace

void vcs_update(const quillet_config::Config& config, const cli::ProjectVcsUpdateArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    if (runtime::is_dry_run()) {
        // The endpoint is the preview path plus the processor id, for example "POST
        // /api/admin/projects/<ABC>/plugins/vcsIntegrationSettings/processors/42".
        emit_dry_run_mutation(context.io, args.json, "vcs-update", args.short_name,
                              fmt::format("POST {}/{}", preview_processors_path(args.short_name), args.id),
                              update_preview_payload(args));
        return;
    }
    const auto processor = quillet_client::with_context(
        fmt::format("update VCS processor {} for {}", args.id, args.short_name), [&] {
            // The optionals pass to the API unchanged, so it decides what an unset field means.
            return quillet_client::api::update_project_vcs_processor(client, args.short_name, args.id, args.path,
                                                                     args.branch_spec, args.enabled);
        });
    // The id comes from the server reply and is sanitized; the short name is printed as typed.
    report(context.io,
           status_line(fmt::format("Updated VCS processor {} for {}.", quillet_client::text::sanitize(processor.id),
                                   args.short_name),
                       args.json),
           args.json ? quillet_client::to_json(processor) : nlohmann::ordered_json());
}

}  // namespace qlt::commands::project
