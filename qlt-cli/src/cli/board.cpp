/*
 * Builds the `board` group, whose one sub-command `list` takes only a `--json` flag, and reads
 * that flag into BoardListArgs.
 */
#include "cli/board.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

Command board_command() {
    return Command(Commands::Board::name, "Manage agile boards")
        .with_subcommands({
            Command(BoardCommands::List::name, "List agile boards").with_args({Arg::flag("json", "Emit JSON instead of a table")}),
        });
}

BoardListArgs read(const Matches& m, Into<BoardListArgs>) { return {m.flag("json")}; }

}  // namespace qlt::cli
