/*
 * Lists the State values of one project. They are fetched once by short name and printed as JSON
 * or as a table of name, resolved flag and description.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ostream>

#include "commands/project/project.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

void states(const quillet_config::Config& config, const cli::ProjectStatesArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The error label names the project as typed, for example "list states for ABC".
    const auto values = quillet_client::with_context(fmt::format("list states for {}", args.short_name), [&] {
        return quillet_client::api::list_project_states(client, args.short_name);
    });
    // JSON comes before the empty check, so a project without values still gets JSON output under
    // --json. Without --json, the empty message repeats the short name as typed.
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(values));
        return;
    }
    if (values.empty()) {
        context.io.out() << fmt::format("No State values defined for {}.\n", args.short_name);
        return;
    }
    presentation::Table table({"STATE", "RESOLVED", "DESCRIPTION"});
    for (const auto& value : values) {
        table.add_row({value.name, value.isResolved ? "yes" : "", value.description});
    }
    presentation::print_table(context.io, table);
}

}  // namespace qlt::commands::project
