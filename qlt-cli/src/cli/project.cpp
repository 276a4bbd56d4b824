/*
 * Builds the grammar of the `project` group, including its nested `vcs` group, and turns the
 * parser's matches for that group back into ProjectCommands values. The builders name sub-commands
 * and argument ids with string literals. read_project and read_vcs compare the selected name
 * against those same literals and then fetch each value by its id, so the two sides must be
 * changed together. A Matches tree from parsing has to exist before either reader runs.
 */
#include "qlt/cli/project.hpp"

#include "cli/read_helpers.hpp"

namespace qlt::cli {

namespace {

// These help texts are shared so that each argument reads the same wherever it is declared; `json`
// uses its own text where the output is a table or a list.
constexpr const char* processor_id_help = "Server-side processor id (from `vcs list`)";
constexpr const char* confirmation_json_help = "Emit JSON instead of a one-line confirmation";
constexpr const char* listing_json_help = "Emit JSON instead of a key-value listing";

// These are marked required, which is why the readers below fetch them with text() instead of
// optional_text().
Arg short_name_arg() { return Arg::positional_arg("short_name").as_required(); }
Arg processor_id_arg() { return Arg::positional_arg("id", processor_id_help).as_required(); }

// The `vcs` group is nested under `project`. read_project passes read_vcs the Matches of the `vcs`
// level, and read_vcs takes the next selected sub-command from there.
Command vcs_command() {
    return Command("vcs", "Manage the VCS integration processors configured on a project")
        .with_subcommands({
            Command("list", "List VCS processors (id, server, path, enabled, type)")
                .with_args({
                    short_name_arg(),
                    Arg::flag("enabled_only", "Hide disabled processors (default: show all)"),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command("show", "Show every setting of one processor by id")
                .with_args({short_name_arg(), processor_id_arg(),
                            Arg::flag("json", listing_json_help)}),
            Command("add", "Add a Gitea/Forgejo processor referencing an existing VCS server")
                .with_args({
                    short_name_arg(),
                    Arg::option("server", "URL of an existing globally-configured VCS server")
                        .as_required(),
                    Arg::option("path", "Repository path (e.g. owner/repo)").as_required(),
                    Arg::option("branch_spec", "Branch specification (e.g. \"+:refs/heads/*\")"),
                    Arg::flag("disabled", "Create the processor disabled (default: enabled)"),
                    Arg::flag("json", confirmation_json_help),
                }),
            Command("update", "Update a processor's enabled / path / branch spec")
                .with_args({
                    short_name_arg(),
                    processor_id_arg(),
                    Arg::option("enabled", "Toggle whether the processor is enabled")
                        .of_type(ValueType::boolean),
                    Arg::option("path", "New repository path"),
                    Arg::option("branch_spec", "New branch specification"),
                    Arg::flag("json", confirmation_json_help),
                }),
            Command("delete", "Delete a processor by id")
                .with_args({short_name_arg(), processor_id_arg(),
                            Arg::flag("json", confirmation_json_help)}),
        });
}

// Each branch brace-initialises its record positionally, so the values must follow the field order
// of the matching struct. For example, short_name and id are both text and would swap silently if
// either side were reordered.
ProjectVcsCommands read_vcs(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    using V = ProjectVcsCommands;
    if (name == "list") {
        return {V::List{{sub->text("short_name"), sub->flag("enabled_only"), sub->flag("json")}}};
    }
    if (name == "show") {
        return {V::Show{{sub->text("short_name"), sub->text("id"), sub->flag("json")}}};
    }
    if (name == "add") {
        // An omitted `disabled` reads as false, so the processor is created enabled by default. An
        // omitted branch_spec stays nullopt.
        return {V::Add{{sub->text("short_name"), sub->text("server"), sub->text("path"),
                        sub->optional_text("branch_spec"), sub->flag("disabled"),
                        sub->flag("json")}}};
    }
    if (name == "update") {
        // Every change field is optional. `enabled` goes through optional_boolean: it gives
        // nullopt when the option is absent, true for "true" and false for "false". Any other text
        // throws std::logic_error, which the option's boolean type should already have rejected at
        // parse time.
        return {V::Update{{sub->text("short_name"), sub->text("id"),
                           optional_boolean(*sub, "enabled"), sub->optional_text("path"),
                           sub->optional_text("branch_spec"), sub->flag("json")}}};
    }
    if (name == "delete") {
        return {V::Delete{{sub->text("short_name"), sub->text("id"), sub->flag("json")}}};
    }
    // This is reached only when the selected name is none of the five above, that is, when
    // vcs_command and this reader disagree on a name.
    Matches::unknown_subcommand(name);
}

}  // namespace

Command project_command() {
    return Command("project", "Inspect YouTrack projects")
        .with_subcommands({
            Command("list", "List all projects (short name + id)")
                .with_args({Arg::flag("json", "Emit JSON instead of a table")}),
            Command("show", "Show project metadata by short name")
                .with_args({short_name_arg(), Arg::flag("json", listing_json_help)}),
            Command("states", "List the valid State values for a project")
                .with_args({short_name_arg(), Arg::flag("json", "Emit JSON instead of a list")}),
            vcs_command(),
        });
}

// Dispatches on the selected sub-command's name. For `vcs` it descends one level by handing that
// sub-command's Matches to read_vcs.
ProjectCommands read_project(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    using P = ProjectCommands;
    if (name == "list") return {P::List{{sub->flag("json")}}};
    if (name == "show") return {P::Show{{sub->text("short_name"), sub->flag("json")}}};
    if (name == "states") return {P::States{{sub->text("short_name"), sub->flag("json")}}};
    if (name == "vcs") return {P::Vcs{read_vcs(*sub)}};
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
