/*
 * Declares the delete subcommand, an issue id plus a -y/--yes flag, and reads both into
 * IssueDeleteArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::delete_command() {
    return Command(IssueCommands::Delete::name, "Delete an issue")
        .with_args({
            issue_id_arg(),
            Arg::flag("yes", "Skip the confirmation prompt").with_short('y'),
        });
}

IssueDeleteArgs read(const Matches& m, Into<IssueDeleteArgs>) { return {m.text("issue_id"), m.flag("yes")}; }

}  // namespace qlt::cli
