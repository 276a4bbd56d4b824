/*
 * Lists the sprints an issue belongs to, either as JSON from the client's serializer or as text in
 * which the current sprint is starred.
 */
#include "commands/issue/sprint_show.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::sprint_show {

void run(const quillet_config::Config& config, const cli::IssueSprintShowArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The listing is fetched before the output mode is looked at, so both modes make the same
    // request.
    const auto sprints = quillet_client::with_context(
        "list issue sprints", [&] { return quillet_client::api::list_issue_sprints(client, args.issue_id); });
    if (args.json) {
        // Serialization is wrapped too, so a failure to build the JSON is reported under its own
        // label rather than as a listing failure.
        const auto value = quillet_client::with_context("serialize sprints as JSON",
                                                        [&] { return quillet_client::to_json(sprints); });
        presentation::print_json(context.io, value);
    } else {
        render(context.io, args.issue_id, sprints);
    }
}

void render(Io& io, std::string_view issue_id, const std::vector<quillet_client::models::Sprint>& sprints) {
    io.out() << fmt::format("Sprints for issue '{}':\n", issue_id);
    if (sprints.empty()) {
        io.out() << "  (none)\n";
    }
    for (const auto& sprint : sprints) {
        const auto name = quillet_client::text::sanitize(sprint.name);
        // Current sprints get "* " and the others two spaces, so the names line up; each name is
        // sanitized before printing.
        io.out() << (sprint.isCurrent ? fmt::format("* {} [current]\n", name) : fmt::format("  {}\n", name));
    }
}

}  // namespace qlt::commands::issue::sprint_show
