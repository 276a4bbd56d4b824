/*
 * Builds the grammar of the `sprint` group and reads the selected sub-command back into a
 * SprintCommands value. The reader finds the sub-command by comparing its name with the same
 * literals the builder uses, so both places must list the same four names.
 */
#include "qlt/cli/sprint.hpp"

namespace qlt::cli {

namespace {

// The board option is optional on every sub-command. The readers fetch it with optional_text, so
// an omitted board arrives as nullopt and no default is filled in here.
Arg board_arg() {
    return Arg::option("board", "Board name (defaults to the `board` config value)");
}

}  // namespace

Command sprint_command() {
    return Command("sprint", "Manage sprints")
        .with_subcommands({
            Command("list", "List sprints on a board")
                .with_args({board_arg(), Arg::flag("json", "Emit JSON instead of a table")}),
            Command("current", "Show the current sprint on a board")
                .with_args({board_arg(), Arg::flag("json", "Emit JSON instead of a table")}),
            Command("create", "Create a new sprint on a board")
                .with_args({
                    board_arg(),
                    Arg::option("name", "Name of the new sprint").as_required(),
                    Arg::option("start", "Start date as `YYYY-MM-DD` UTC. Optional"),
                    Arg::option("finish", "Finish date as `YYYY-MM-DD` UTC. Optional"),
                    Arg::flag("json", "Emit JSON instead of a status line"),
                }),
            Command("update", "Update an existing sprint (rename and / or change dates)")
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

// Records are brace-initialised positionally, so the values follow each struct's field order.
// board, name, start and finish are all optional text and would swap silently if the order
// changed.
SprintCommands read_sprint(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    using S = SprintCommands;
    if (name == "list") return {S::List{{sub->optional_text("board"), sub->flag("json")}}};
    if (name == "current") {
        return {S::Current{{sub->optional_text("board"), sub->flag("json")}}};
    }
    if (name == "create") {
        // Dates are passed on as raw text; nothing here checks the `YYYY-MM-DD` form.
        return {S::Create{{sub->optional_text("board"), sub->text("name"),
                           sub->optional_text("start"), sub->optional_text("finish"),
                           sub->flag("json")}}};
    }
    if (name == "update") {
        return {S::Update{{sub->text("sprint"), sub->optional_text("board"),
                           sub->optional_text("name"), sub->optional_text("start"),
                           sub->optional_text("finish"), sub->flag("json")}}};
    }
    // This is reached only for a name outside the four above, that is, when the builder and this
    // reader disagree.
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
