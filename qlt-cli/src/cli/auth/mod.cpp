/*
 * Builds the `auth` command group, taking sub-command names from the AuthCommands types' `name`
 * constants. Each sub-command's Matches is read into its own args record through a `read` overload
 * chosen by the `Into<T>` tag. The builder declares, and each reader fetches, the same arg names.
 */
#include "cli/auth/auth.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

// `use` requires its name positional while `logout` leaves it optional, which is why their readers
// call `text` and `optional_text` respectively.
Command auth_command() {
    return Command(Commands::Auth::name, "Authenticate against a YouTrack instance")
        .with_subcommands({
            Command(AuthCommands::Login::name, "Log in to a YouTrack instance and persist the credentials")
                .with_args({
                    Arg::option("base_url",
                                "Base URL of the YouTrack instance (e.g. "
                                "https://example.youtrack.cloud)")
                        .as_required(),
                }),
            Command(AuthCommands::List::name, "List configured instances, marking the default")
                .with_args({Arg::flag("json", "Emit JSON instead of a table")}),
            Command(AuthCommands::Use::name, "Switch the default instance (rewrites config.yml)")
                .with_args({Arg::positional_arg("name").as_required()}),
            Command(AuthCommands::Logout::name, "Remove a configured instance (deletes its config-<name>.yml)")
                .with_args({
                    Arg::positional_arg("name",
                                        "Instance name to remove (defaults to the active one)"),
                    Arg::flag("force", "Allow removing the default instance"),
                }),
            Command(AuthCommands::Verify::name,
                    "Verify the active token by GET /api/users/me (prints the authenticated user)")
                .with_args({Arg::flag("json", "Emit JSON instead of a one-line confirmation")}),
        });
}

// base_url is required in the grammar, so `text` is used rather than an optional read.
AuthLoginArgs read(const Matches& m, Into<AuthLoginArgs>) { return {m.text("base_url")}; }
AuthListArgs read(const Matches& m, Into<AuthListArgs>) { return {m.flag("json")}; }
AuthUseArgs read(const Matches& m, Into<AuthUseArgs>) { return {m.text("name")}; }
// With no name given, the record's name is empty, and force is false unless `--force` was passed.
AuthLogoutArgs read(const Matches& m, Into<AuthLogoutArgs>) { return {m.optional_text("name"), m.flag("force")}; }
AuthVerifyArgs read(const Matches& m, Into<AuthVerifyArgs>) { return {m.flag("json")}; }

}  // namespace qlt::cli
