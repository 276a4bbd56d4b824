/*
 * Lists the projects of the active instance. The projects are fetched in one request and printed
 * either as JSON or as a table with one row per project. In the table, the leader is formatted by
 * leader_display and an archived project shows "yes".
 */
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

void list(const quillet_config::Config& config, const cli::ProjectListArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // with_context attaches "list projects" to any error the request raises.
    const auto projects =
        quillet_client::with_context("list projects", [&] { return quillet_client::api::list_projects(client); });
    // JSON is handled before the empty check, so with no projects --json still prints the JSON
    // form of the empty list and never "No projects.".
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(projects));
        return;
    }
    if (projects.empty()) {
        context.io.out() << "No projects.\n";
        return;
    }
    presentation::Table table({"SHORT NAME", "NAME", "LEADER", "ARCHIVED", "DESCRIPTION", "ID"});
    for (const auto& project : projects) {
        table.add_row({project.shortName, project.name, leader_display(project.leader), project.archived ? "yes" : "",
                       project.description, project.id});
    }
    presentation::print_table(context.io, table);
}

}  // namespace qlt::commands::project
