/*
 * Implements `board list`: run loads the active configuration and hands it to list, which builds a
 * client, fetches every board and then either prints them as JSON or passes them to
 * render_boards_table. Each step that can fail runs under with_context, so its error names the
 * step.
 */
#include "commands/board.hpp"

#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::board {

void run(const cli::BoardCommands& command, const Context& context) {
    // Only the configuration is kept; listing never saves, so the source half of the pair is not
    // used.
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    std::visit(Overloaded{
                   [&](const cli::BoardCommands::List& list_command) { list(config, list_command.args, context); },
               },
               command.command);
}

void list(const quillet_config::Config& config, const cli::BoardListArgs& args, const Context& context) {
    const quillet_client::Client client = config.client(context.client_options);
    const auto boards =
        quillet_client::with_context("fetch agile boards", [&] { return quillet_client::api::list_boards(client); });
    // With --json the table is never built, and the early return skips it.
    if (args.json) {
        const auto json = quillet_client::with_context("serialize boards as JSON",
                                                       [&] { return quillet_client::to_json(boards); });
        presentation::print_json(context.io, json);
        return;
    }
    render_boards_table(context.io, boards);
}

void render_boards_table(Io& io, const std::vector<quillet_client::models::AgileBoard>& boards) {
    presentation::Table table({"BOARD NAME", "ID"});
    for (const auto& board : boards) {
        table.add_row({board.name, board.id});
    }
    presentation::print_table(io, table);
}

}  // namespace qlt::commands::board
