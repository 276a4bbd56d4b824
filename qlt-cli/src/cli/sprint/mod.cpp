/*
 * Builds the `sprint` group's grammar using the `name` constants of the SprintCommands
 * alternatives. It also provides one read overload per record for the generic reader in read.hpp,
 * which dispatches by those same names.
 */
#include "cli/sprint/sprint.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

namespace {

// The option has no default, so an omitted board reaches every record as nullopt.
Arg board_arg() {
    return Arg::option("board", "Board name (defaults to the `board` config value)");
}

}  // namespace

Command sprint_command() {
    // These names must be those of the SprintCommands alternatives, because read_variant compares
    // the parsed word against them.
    return Command(Commands::Sprint::name, "Manage sprints")
        .with_subcommands({
            Command(SprintCommands::List::name, "List sprints on a board")
                .with_args({board_arg(), Arg::flag("json", "Emit JSON instead of a table")}),
            Command(SprintCommands::Current::name, "Show the current sprint on a board")
                .with_args({board_arg(), Arg::flag("json", "Emit JSON instead of a table")}),
            Command(SprintCommands::Create::name, "Create a new sprint on a board")
                .with_args({
                    board_arg(),
                    Arg::option("name", "Name of the new sprint").as_required(),
                    Arg::option("start", "Start date as `YYYY-MM-DD` UTC. Optional"),
                    Arg::option("finish", "Finish date as `YYYY-MM-DD` UTC. Optional"),
                    Arg::flag("json", "Emit JSON instead of a status line"),
                }),
            Command(SprintCommands::Update::name, "Update an existing sprint (rename and / or change dates)")
                .with_args({
                    Arg::positional_arg("sprint", "Existing sprint name on the board")
                        .as_required(),
                    board_arg(),
                    Arg::option("name", "New name to rename the sprint to"),
                    Arg::option("start", "New start date as `YYYY-MM-DD` UTC"),
                    Arg::option("finish", "New finish date as `YYYY-MM-DD` UTC"),
                    Arg::flag("json", "Emit JSON instead of a status line"),
                }),
        });
}

// Each overload reads from its own sub-command's Matches and fills the record positionally,
// following the struct's field order.
SprintListArgs read(const Matches& m, Into<SprintListArgs>) { return {m.optional_text("board"), m.flag("json")}; }
SprintCurrentArgs read(const Matches& m, Into<SprintCurrentArgs>) { return {m.optional_text("board"), m.flag("json")}; }

// start and finish remain unvalidated text; only `name` is required here.
SprintCreateArgs read(const Matches& m, Into<SprintCreateArgs>) {
    return {m.optional_text("board"), m.text("name"), m.optional_text("start"), m.optional_text("finish"),
            m.flag("json")};
}

// `sprint` is the positional naming the existing sprint, while `name` is the optional new name.
// Both are strings, so mixing up their order would still compile.
SprintUpdateArgs read(const Matches& m, Into<SprintUpdateArgs>) {
    return {m.text("sprint"),          m.optional_text("board"),  m.optional_text("name"),
            m.optional_text("start"), m.optional_text("finish"), m.flag("json")};
}

}  // namespace qlt::cli
