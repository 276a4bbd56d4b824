/*
 * Builds the grammar of the `user` command group, with its `me`, `list` and `show` subcommands,
 * and turns a parsed `Matches` back into the typed record for each subcommand. Each reader looks
 * values up by the same argument names the builder declares, so renaming an argument in one place
 * means renaming it in the other. The `list` subcommand's `top` default is kept as a number and
 * turned into text once.
 */
#include "cli/user/user.hpp"

#include "qlt/cli/command_line.hpp"

#include <cstdint>
#include <string>

namespace qlt::cli {

namespace {

// Held as a number and turned into the default text once per process.
const std::string& default_top_text() {
    // A function-local static is initialised once, on first call, and is thread-safe since C++11.
    // The returned reference stays valid for the rest of the process, and the text here is "50".
    static const std::string text = std::to_string(std::uint32_t{50});
    return text;
}

}  // namespace

Command user_command() {
    // Subcommand names come from the `UserCommands` constants, so the dispatcher and this grammar
    // cannot disagree on spelling.
    return Command(Commands::User::name, "Look up YouTrack users")
        .with_subcommands({
            Command(UserCommands::Me::name, "Print the user the active token authenticates as")
                .with_args({Arg::flag("json", "Emit JSON instead of a one-line summary")}),
            Command(UserCommands::List::name, "List YouTrack users (by query)")
                .with_args({
                    Arg::option("query",
                                "Optional case-insensitive substring filter on login or full name"),
                    Arg::option("top", "Maximum number of users to return")
                        .of_type(ValueType::u32)
                        .with_default(default_top_text()),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command(UserCommands::Show::name, "Show a single user by login")
                .with_args({
                    Arg::positional_arg("login").as_required(),
                    Arg::flag("json", "Emit JSON instead of a key-value listing"),
                }),
        });
}

// Only `--json` is read; `me` declares no other argument.
UserMeArgs read(const Matches& m, Into<UserMeArgs>) { return {m.flag("json")}; }
// `query` is read as optional text, so an omitted filter stays distinguishable from an empty one.
// `top` is read as a u32 because the builder declared it `ValueType::u32`.
UserListArgs read(const Matches& m, Into<UserListArgs>) { return {m.optional_text("query"), m.u32("top"), m.flag("json")}; }
// `login` is declared required, so `text` rather than `optional_text` is used to read it.
UserShowArgs read(const Matches& m, Into<UserShowArgs>) { return {m.text("login"), m.flag("json")}; }

}  // namespace qlt::cli
