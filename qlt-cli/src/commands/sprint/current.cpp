/*
 * Names the current sprint of a board. It resolves the board from --board or the configuration,
 * lists that board's sprints, and lets determine_current_sprint_now pick one using the context's
 * clock.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/sprint/sprint.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/sprint_resolution.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::sprint::current {

void run(const quillet_config::Config& config, const cli::SprintCurrentArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The board is resolved before any request, so a missing board fails with resolve_board's
    // message.
    const auto board = resolve_board(config, args.board);
    const auto sprints =
        quillet_client::with_context("list sprints", [&] { return quillet_client::api::list_sprints(client, board); });
    const auto* chosen = quillet_client::sprint_resolution::determine_current_sprint_now(sprints, context.now());
    if (args.json) {
        // With no sprint chosen, --json prints an empty ordered_json rather than failing. The text
        // form then says no sprints were found, even when the board has sprints and none was
        // picked.
        presentation::print_json(context.io, chosen ? quillet_client::to_json(*chosen) : nlohmann::ordered_json());
    } else if (chosen) {
        context.io.out() << fmt::format("Current sprint for board '{}': {}\n", board, quillet_client::text::sanitize(chosen->name));
    } else {
        context.io.out() << fmt::format("No sprints found for board '{}'.\n", board);
    }
}

}  // namespace qlt::commands::sprint::current
