/*
 * Declares the `config` group using the name constants of `Commands` and `ConfigCommands`, and
 * reads the `set` record from matches that must belong to `set`.
 */
#include "cli/config/config.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

Command config_command() {
    return Command(Commands::Config::name, "Manage CLI configuration")
        .with_subcommands({
            Command(ConfigCommands::Set::name, "Set a config value (key: url, token, sprint, board)")
                .with_args({
                    Arg::positional_arg("key").as_required(),
                    Arg::positional_arg("value").as_required(),
                }),
            Command(ConfigCommands::View::name, "Print the active configuration as stored, with the token masked"),
            Command(ConfigCommands::Show::name, "Print config with the token masked"),
        });
}

// `text` throws `ReadError` when `key` or `value` is absent, and `std::logic_error` when either
// holds more than one value.
ConfigSetArgs read(const Matches& m, Into<ConfigSetArgs>) { return {m.text("key"), m.text("value")}; }

}  // namespace qlt::cli
