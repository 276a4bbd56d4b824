/*
 * Declares the `config` group with `set`, `view` and `show`, and turns the parsed subcommand into
 * the matching `ConfigCommands` alternative. `set` reads its required `key` and `value` from the
 * submatches of that subcommand.
 */
#include "qlt/cli/config.hpp"

namespace qlt::cli {

Command config_command() {
    return Command("config", "Manage CLI configuration")
        .with_subcommands({
            Command("set", "Set a config value (key: url, token, sprint, board)")
                .with_args({
                    Arg::positional_arg("key").as_required(),
                    Arg::positional_arg("value").as_required(),
                }),
            Command("view", "Print the active configuration as stored, with the token masked"),
            Command("show", "Print config with the token masked"),
        });
}

ConfigCommands read_config(const Matches& matches) {
    // A missing subcommand throws `ReadError`.
    const auto [name, sub] = matches.required_subcommand();
    if (name == "set") return {ConfigCommands::Set{{sub->text("key"), sub->text("value")}}};
    if (name == "view") return {ConfigCommands::View{}};
    if (name == "show") return {ConfigCommands::Show{}};
    // `unknown_subcommand` always throws, so no value is returned past the known names.
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
