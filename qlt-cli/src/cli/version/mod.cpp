/*
 * Declares the `version` group from the shared name constants and reads the `update` subcommand's
 * options into `UpdateArgs`. `show` and `check` take no arguments, so `update` is the only
 * subcommand with a reader.
 */
#include "cli/version/version.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

Command version_command() {
    // Names come from `Commands::Version` and `VersionCommands`, so the dispatcher matches on the
    // same spellings.
    return Command(Commands::Version::name, "Show version, check for updates, or replace the running binary")
        .with_subcommands(
            {
                Command(VersionCommands::Show::name, "Print the version banner (default when no subcommand is given)"),
                Command(VersionCommands::Check::name, "Query the Generic Package registry for whether a newer build is available"),
                Command(VersionCommands::Update::name, "Replace the running binary with the latest from the Generic Package registry")
                    .with_args({
                        Arg::option("url", "Override the package base URL baked at build time via "
                                           "`QUILLET_UPDATE_URL`"),
                        Arg::flag("dry_run", "Print what would happen without downloading or replacing"),
                        Arg::flag("force", "Download and replace even when the remote build is not newer than "
                                           "the running binary"),
                    }),
            },
            false);
}

// The keys must match the ones declared above. `url` stays empty when it is omitted, and each flag
// is false unless it is given.
UpdateArgs read(const Matches& m, Into<UpdateArgs>) { return {m.optional_text("url"), m.flag("dry_run"), m.flag("force")}; }

}  // namespace qlt::cli
