#include "qlt/cli/board.hpp"

namespace qlt::cli {

Command board_command() {
    return Command("board", "Manage agile boards")
        .with_subcommands({
            Command("list", "List agile boards").with_args({Arg::flag("json", "Emit JSON instead of a table")}),
        });
}

BoardCommands read_board(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    if (name == "list") return {BoardCommands::List{{sub->flag("json")}}};
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
