/*
 * Declares the create subcommand, whose required project and summary options and optional
 * description, type, assignee and JSON inputs are read back into IssueCreateArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::create_command() {
    // Takes no issue id positional, unlike the other issue subcommands.
    return Command(IssueCommands::Create::name, "Create a new issue")
        .with_args({
            Arg::option("project", "Project short name (e.g. \"ABC\" for ABC-123 issues)")
                .as_required(),
            Arg::option("summary", "Issue summary (title)").as_required(),
            description_arg("Long description (Markdown supported by YouTrack)"),
            description_file_arg(
                "Read the description from a file (\"-\" for stdin); conflicts with --description"),
            issue_type_arg("Type custom field value (e.g. Bug, Task, Feature)"),
            Arg::option("assignee", "Assignee login"),
            Arg::flag("json", "Emit JSON instead of a one-line summary"),
        });
}

// project and summary use text because the grammar marks them required; the braces fill
// IssueCreateArgs by position.
IssueCreateArgs read(const Matches& m, Into<IssueCreateArgs>) {
    return {m.text("project"),          m.text("summary"),
            m.optional_text("description"), m.optional_text("description_file"),
            m.optional_text("issue_type"),  m.optional_text("assignee"),
            m.flag("json")};
}

}  // namespace qlt::cli
