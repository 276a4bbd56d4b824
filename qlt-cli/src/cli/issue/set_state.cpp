/*
 * Defines the `set-state` issue subcommand and reads it into an IssueSetStateArgs record, keeping
 * the state as the list of words typed.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::set_state_command() {
    return Command(IssueCommands::SetState::name, "Update the State custom field")
        .with_args({issue_id_arg(), words_arg("state"), Arg::flag("json", envelope_json_help)});
}

IssueSetStateArgs read(const Matches& m, Into<IssueSetStateArgs>) {
    return {m.text("issue_id"), m.list("state"), m.flag("json")};
}

}  // namespace qlt::cli
