/*
 * Defines the `update` issue subcommand, where each option replaces one top-level or custom field,
 * and reads the options into an IssueUpdateArgs record.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::update_command() {
    return Command(IssueCommands::Update::name, "Update an issue's top-level fields and custom fields")
        .with_args({
            issue_id_arg(),
            Arg::option("summary", "Replace the summary (title)"),
            description_arg("Replace the description (Markdown supported)"),
            description_file_arg("Read the new description from a file (\"-\" for stdin); "
                                 "conflicts with --description"),
            Arg::option("state",
                        "Set the State via the YouTrack command language (e.g. \"In Progress\")"),
            Arg::option("priority", "Set Priority"),
            issue_type_arg("Set Type"),
            Arg::option("assignee", "Set Assignee login (or \"me\", \"unassigned\")"),
            Arg::flag("json", "Emit JSON instead of a one-line confirmation"),
        });
}

// Every value except the issue id and the json flag is read as optional text. Omitted options
// therefore stay empty instead of taking a default. description and description_file are read
// independently, in the record's field order.
IssueUpdateArgs read(const Matches& m, Into<IssueUpdateArgs>) {
    return {m.text("issue_id"),
            m.optional_text("summary"),
            m.optional_text("description"),
            m.optional_text("description_file"),
            m.optional_text("state"),
            m.optional_text("priority"),
            m.optional_text("issue_type"),
            m.optional_text("assignee"),
            m.flag("json")};
}

}  // namespace qlt::cli
