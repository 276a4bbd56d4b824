/*
 * Declares the inspect subcommand, an issue id plus a JSON flag, and reads both into
 * IssueInspectArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::inspect_command() {
    return Command(IssueCommands::Inspect::name, "Inspect an issue (fields, comments, work items, sprints, links)")
        .with_args({issue_id_arg(), Arg::flag("json", "Emit JSON instead of a formatted summary")});
}

IssueInspectArgs read(const Matches& m, Into<IssueInspectArgs>) { return {m.text("issue_id"), m.flag("json")}; }

}  // namespace qlt::cli
