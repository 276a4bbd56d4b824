/*
 * Prints one VCS processor of a project, found by short name and id, either as JSON or as labelled
 * lines.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ostream>

#include "commands/project/project.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

void vcs_show(const quillet_config::Config& config, const cli::ProjectVcsShowArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The error label names both the id and the project, for example "show VCS processor 42 for
    // ABC".
    const auto processor =
        quillet_client::with_context(fmt::format("show VCS processor {} for {}", args.id, args.short_name), [&] {
            return quillet_client::api::get_project_vcs_processor(client, args.short_name, args.id);
        });
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(processor));
        return;
    }
    using quillet_client::text::sanitize;
    // Every text field from the server goes through sanitize. enabled prints as yes or no, where
    // the list table leaves a disabled processor blank.
    context.io.out() << fmt::format(
        "id:                  {}\n"
        "type:                {}\n"
        "enabled:             {}\n"
        "server url:          {}\n"
        "server id:           {}\n"
        "path:                {}\n"
        "branch specification: {}\n"
        "committers:          {}\n",
        sanitize(processor.id), sanitize(processor.type), processor.enabled ? "yes" : "no",
        sanitize(processor.serverUrl), sanitize(processor.serverId), sanitize(processor.path),
        sanitize(processor.branchSpecification), sanitize(processor.committers));
}

}  // namespace qlt::commands::project
