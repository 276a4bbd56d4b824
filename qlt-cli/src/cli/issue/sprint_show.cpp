/*
 * Defines the `sprint show` subcommand, which takes one issue id and a --json flag, and reads them
 * into an IssueSprintShowArgs record.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::sprint_show_command() {
    return Command(IssueSprintCommands::Show::name, "Show sprints an issue belongs to")
        .with_args({issue_id_arg(), Arg::flag("json", "Emit JSON instead of a marker-list")});
}

IssueSprintShowArgs read(const Matches& m, Into<IssueSprintShowArgs>) {
    return {m.text("issue_id"), m.flag("json")};
}

}  // namespace qlt::cli
