/*
 * Builds the grammar of the `project` group and its nested `vcs` group, and supplies one read
 * overload per argument record for the generic reader in read.hpp. Sub-command names come from the
 * static `name` of each command alternative, not from literals. The word the parser matches and
 * the name read_variant compares against are therefore the same constant. No dispatch is written
 * by hand: read_variant picks the alternative by name and calls the overload for that
 * alternative's record through Into<Record>.
 */
#include "cli/project/project.hpp"

#include "cli/read_helpers.hpp"
#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

namespace {

// These help texts are shared across sub-commands. `json` gets the confirmation text on commands
// that change a processor and the listing text on `show`.
constexpr const char* processor_id_help = "Server-side processor id (from `vcs list`)";
constexpr const char* confirmation_json_help = "Emit JSON instead of a one-line confirmation";
constexpr const char* listing_json_help = "Emit JSON instead of a key-value listing";

Arg short_name_arg() { return Arg::positional_arg("short_name").as_required(); }
Arg processor_id_arg() { return Arg::positional_arg("id", processor_id_help).as_required(); }

Command vcs_command() {
    // Each `name` constant used here must belong to the ProjectVcsCommands alternative that holds
    // the matching record. That constant is both the word the parser accepts and the key
    // read_variant dispatches on.
    return Command(ProjectCommands::Vcs::name, "Manage the VCS integration processors configured on a project")
        .with_subcommands({
            Command(ProjectVcsCommands::List::name, "List VCS processors (id, server, path, enabled, type)")
                .with_args({
                    short_name_arg(),
                    Arg::flag("enabled_only", "Hide disabled processors (default: show all)"),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command(ProjectVcsCommands::Show::name, "Show every setting of one processor by id")
                .with_args({short_name_arg(), processor_id_arg(),
                            Arg::flag("json", listing_json_help)}),
            Command(ProjectVcsCommands::Add::name, "Add a Gitea/Forgejo processor referencing an existing VCS server")
                .with_args({
                    short_name_arg(),
                    Arg::option("server", "URL of an existing globally-configured VCS server")
                        .as_required(),
                    Arg::option("path", "Repository path (e.g. owner/repo)").as_required(),
                    Arg::option("branch_spec", "Branch specification (e.g. \"+:refs/heads/*\")"),
                    Arg::flag("disabled", "Create the processor disabled (default: enabled)"),
                    Arg::flag("json", confirmation_json_help),
                }),
            Command(ProjectVcsCommands::Update::name, "Update a processor's enabled / path / branch spec")
                .with_args({
                    short_name_arg(),
                    processor_id_arg(),
                    Arg::option("enabled", "Toggle whether the processor is enabled")
                        .of_type(ValueType::boolean),
                    Arg::option("path", "New repository path"),
                    Arg::option("branch_spec", "New branch specification"),
                    Arg::flag("json", confirmation_json_help),
                }),
            Command(ProjectVcsCommands::Delete::name, "Delete a processor by id")
                .with_args({short_name_arg(), processor_id_arg(),
                            Arg::flag("json", confirmation_json_help)}),
        });
}

}  // namespace

Command project_command() {
    // The top-level names come from ProjectCommands, and the `vcs` entry is built by vcs_command,
    // so the nested grammar is defined in one place.
    return Command(Commands::Project::name, "Inspect YouTrack projects")
        .with_subcommands({
            Command(ProjectCommands::List::name, "List all projects (short name + id)")
                .with_args({Arg::flag("json", "Emit JSON instead of a table")}),
            Command(ProjectCommands::Show::name, "Show project metadata by short name")
                .with_args({short_name_arg(), Arg::flag("json", listing_json_help)}),
            Command(ProjectCommands::States::name, "List the valid State values for a project")
                .with_args({short_name_arg(), Arg::flag("json", "Emit JSON instead of a list")}),
            vcs_command(),
        });
}

// Each overload receives the Matches of its own sub-command level, not the root. It
// brace-initialises the record positionally, so the values must follow the struct's field order.
ProjectListArgs read(const Matches& m, Into<ProjectListArgs>) { return {m.flag("json")}; }
ProjectShowArgs read(const Matches& m, Into<ProjectShowArgs>) { return {m.text("short_name"), m.flag("json")}; }
ProjectStatesArgs read(const Matches& m, Into<ProjectStatesArgs>) { return {m.text("short_name"), m.flag("json")}; }

ProjectVcsListArgs read(const Matches& m, Into<ProjectVcsListArgs>) {
    return {m.text("short_name"), m.flag("enabled_only"), m.flag("json")};
}

ProjectVcsShowArgs read(const Matches& m, Into<ProjectVcsShowArgs>) {
    return {m.text("short_name"), m.text("id"), m.flag("json")};
}

// An omitted `disabled` reads as false, so the processor is created enabled by default.
// branch_spec stays nullopt when it is not given.
ProjectVcsAddArgs read(const Matches& m, Into<ProjectVcsAddArgs>) {
    return {m.text("short_name"),          m.text("server"), m.text("path"),
            m.optional_text("branch_spec"), m.flag("disabled"), m.flag("json")};
}

// `enabled` has three outcomes through optional_boolean: nullopt when absent, the bool for "true"
// or "false", and std::logic_error for any other text.
ProjectVcsUpdateArgs read(const Matches& m, Into<ProjectVcsUpdateArgs>) {
    return {m.text("short_name"),           m.text("id"),
            optional_boolean(m, "enabled"), m.optional_text("path"),
            m.optional_text("branch_spec"), m.flag("json")};
}

// This has the same shape as the show reader. short_name and id are both text, so swapping their
// order in the struct would still compile but would misroute the values.
ProjectVcsDeleteArgs read(const Matches& m, Into<ProjectVcsDeleteArgs>) {
    return {m.text("short_name"), m.text("id"), m.flag("json")};
}

}  // namespace qlt::cli
