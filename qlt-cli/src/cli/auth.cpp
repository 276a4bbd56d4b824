/*
 * Builds the `auth` command group's grammar and reads the chosen sub-command into one AuthCommands
 * value by comparing its name against literal strings.
 */
#include "qlt/cli/auth.hpp"

namespace qlt::cli {

Command auth_command() {
    return Command("auth", "Authenticate against a YouTrack instance")
        .with_subcommands({
            Command("login", "Log in to a YouTrack instance and persist the credentials")
                .with_args({
                    Arg::option("base_url",
                                "Base URL of the YouTrack instance (e.g. "
                                "https://example.youtrack.cloud)")
                        .as_required(),
                }),
            Command("list", "List configured instances, marking the default")
                .with_args({Arg::flag("json", "Emit JSON instead of a table")}),
            Command("use", "Switch the default instance (rewrites config.yml)")
                .with_args({Arg::positional_arg("name").as_required()}),
            Command("logout", "Remove a configured instance (deletes its config-<name>.yml)")
                .with_args({
                    Arg::positional_arg("name",
                                        "Instance name to remove (defaults to the active one)"),
                    Arg::flag("force", "Allow removing the default instance"),
                }),
            Command("verify",
                    "Verify the active token by GET /api/users/me (prints the authenticated user)")
                .with_args({Arg::flag("json", "Emit JSON instead of a one-line confirmation")}),
        });
}

// Dispatches on the sub-command name, so the names compared here must stay in step with the
// literal names given in auth_command. Any other name goes to Matches::unknown_subcommand, and
// nothing is returned after that call.
AuthCommands read_auth(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    // Each branch wraps the sub-command's args record, built from the inner brace list, inside the
    // AuthCommands value.
    if (name == "login") return {AuthCommands::Login{{sub->text("base_url")}}};
    if (name == "list") return {AuthCommands::List{{sub->flag("json")}}};
    if (name == "use") return {AuthCommands::Use{{sub->text("name")}}};
    if (name == "logout") {
        // `name` is optional for logout, so with no positional the record's name is empty.
        return {AuthCommands::Logout{{sub->optional_text("name"), sub->flag("force")}}};
    }
    if (name == "verify") return {AuthCommands::Verify{{sub->flag("json")}}};
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
