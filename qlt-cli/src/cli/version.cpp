/*
 * Declares the `version` group with its `show`, `check` and `update` subcommands. `read_version`
 * maps the chosen subcommand back to a `VersionCommands` variant, and it returns empty when there
 * is nothing to map.
 */
#include "qlt/cli/version.hpp"

namespace qlt::cli {

Command version_command() {
    return Command("version", "Show version, check for updates, or replace the running binary")
        .with_subcommands(
            {
                Command("show", "Print the version banner (default when no subcommand is given)"),
                Command("check", "Query the Generic Package registry for whether a newer build is available"),
                Command("update", "Replace the running binary with the latest from the Generic Package registry")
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

std::optional<VersionCommands> read_version(const Matches& matches) {
    // With no subcommand given it returns empty, and the caller chooses what to run.
    if (!matches.subcommand) return std::nullopt;
    // Yields the chosen name together with that subcommand's own matches, from which the `update`
    // options are read.
    const auto [name, sub] = matches.required_subcommand();
    if (name == "show") return VersionCommands{VersionCommands::Show{}};
    if (name == "check") return VersionCommands{VersionCommands::Check{}};
    // Only `update` carries data; `url` is optional text and both flags are read as booleans.
    if (name == "update") {
        return VersionCommands{
            VersionCommands::Update{{sub->optional_text("url"), sub->flag("dry_run"), sub->flag("force")}}};
    }
    // A name declared in the builder but with no branch here reads the same as no subcommand at
    // all.
    return std::nullopt;
}

}  // namespace qlt::cli
