/*
 * Defines the `sprint set` subcommand, which takes one or more issue ids plus an optional board
 * and sprint name, and reads them into an IssueSprintSetArgs record.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::sprint_set_command() {
    return Command(IssueSprintCommands::Set::name, "Assign one or more issues to a sprint")
        .with_args({
            Arg::positional_arg("issue_ids").occurring(Occurs::one_or_more).as_required(),
            Arg::option("board", "Board name (defaults to the `board` config value)"),
            Arg::option("sprint", "Sprint name (defaults to `default_sprint` config, "
                                  "then the board's current sprint)"),
            Arg::flag("json", envelope_json_help),
        });
}

IssueSprintSetArgs read(const Matches& m, Into<IssueSprintSetArgs>) {
    // Board and sprint come back empty when omitted. The config fallbacks named in the help are
    // not applied by this reader.
    return {m.list("issue_ids"), m.optional_text("board"), m.optional_text("sprint"), m.flag("json")};
}

}  // namespace qlt::cli
