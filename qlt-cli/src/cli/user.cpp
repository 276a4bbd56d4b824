/*
 * Builds the `user` group's grammar and reads the selected sub-command into a UserCommands value,
 * matching names by the same literals in both places. The `list --top` default is kept as text
 * because with_default receives a string.
 */
#include "qlt/cli/user.hpp"

#include <cstdint>
#include <string>

namespace qlt::cli {

namespace {

// Held as a number and turned into the default text once per process.
const std::string& default_top_text() {
    // C++11 guarantees that this static is initialised exactly once, even if the first calls
    // happen concurrently. Every later call returns the same "50".
    static const std::string text = std::to_string(std::uint32_t{50});
    return text;
}

}  // namespace

Command user_command() {
    return Command("user", "Look up YouTrack users")
        .with_subcommands({
            Command("me", "Print the user the active token authenticates as")
                .with_args({Arg::flag("json", "Emit JSON instead of a one-line summary")}),
            Command("list", "List YouTrack users (by query)")
                .with_args({
                    Arg::option("query",
                                "Optional case-insensitive substring filter on login or full name"),
                    Arg::option("top", "Maximum number of users to return")
                        .of_type(ValueType::u32)
                        .with_default(default_top_text()),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command("show", "Show a single user by login")
                .with_args({
                    Arg::positional_arg("login").as_required(),
                    Arg::flag("json", "Emit JSON instead of a key-value listing"),
                }),
        });
}

UserCommands read_user(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    if (name == "me") return {UserCommands::Me{{sub->flag("json")}}};
    if (name == "list") {
        // top is read with u32 rather than optional_u32 because the default of "50" fills it when
        // the option is omitted. query has no default and stays nullopt.
        return {UserCommands::List{
            {sub->optional_text("query"), sub->u32("top"), sub->flag("json")}}};
    }
    if (name == "show") return {UserCommands::Show{{sub->text("login"), sub->flag("json")}}};
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
