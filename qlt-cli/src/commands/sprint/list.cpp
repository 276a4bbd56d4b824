/*
 * Lists the sprints of one board. The board comes from resolve_board, the sprints are fetched
 * once, and they are printed as JSON or through render_sprint_list.
 */
#include <nlohmann/json.hpp>

#include "commands/sprint/sprint.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::sprint::list {

void run(const quillet_config::Config& config, const cli::SprintListArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The board is resolved before the request, so a missing board fails with resolve_board's
    // message. The same board name is shown in the heading.
    const auto board = resolve_board(config, args.board);
    const auto sprints =
        quillet_client::with_context("list sprints", [&] { return quillet_client::api::list_sprints(client, board); });
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(sprints));
        return;
    }
    render_sprint_list(context.io, board, sprints);
}

}  // namespace qlt::commands::sprint::list
