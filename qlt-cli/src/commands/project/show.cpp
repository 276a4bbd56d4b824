/*
 * Prints one project, named by its short name, either as JSON or as aligned "label: value" lines.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ostream>

#include "commands/project/project.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

void show(const quillet_config::Config& config, const cli::ProjectShowArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // This request is not wrapped in with_context, so its errors carry no extra label.
    const auto project = quillet_client::api::get_project(client, args.short_name);
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(project));
        return;
    }
    namespace text = quillet_client::text;
    // Every server-supplied text passes through sanitize. Only the description may keep several
    // lines, through Lines::multi, and archived prints yes or no where the list table shows a
    // blank.
    context.io.out() << fmt::format(
        "short name:  {}\nname:        {}\nid:          {}\narchived:    {}\nleader:      {}\ndescription: {}\n",
        text::sanitize(project.shortName), text::sanitize(project.name), text::sanitize(project.id),
        project.archived ? "yes" : "no", text::sanitize(leader_display(project.leader)),
        text::sanitize(project.description, text::Lines::multi));
}

}  // namespace qlt::commands::project
