#pragma once

#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/io.hpp"
#include "qlt/cli/args/board.hpp"
#include "quillet_client/models/agile.hpp"

namespace quillet_config {
struct Config;
}

// `board list`: the tracker's agile boards, as a table or JSON.
namespace qlt::commands::board {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::BoardCommands& command, const Context& context);

// Reads every board, page by page. Throws "fetch agile boards" over the read's error.
void list(const quillet_config::Config& config, const cli::BoardListArgs& args, const Context& context);

// "BOARD NAME" and "ID" columns, one row per board in the order given.
void render_boards_table(Io& io, const std::vector<quillet_client::models::AgileBoard>& boards);

}  // namespace qlt::commands::board
