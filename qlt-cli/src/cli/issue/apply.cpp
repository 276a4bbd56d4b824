/*
 * Declares the apply subcommand, which takes one or more issue ids plus a required -c command
 * string, and reads its matches into IssueApplyArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::apply_command() {
    return Command(IssueCommands::Apply::name, "Apply a raw YouTrack command-language string to one or more issues")
        .with_args({
            words_arg("issue_ids", "One or more issue ids"),
            Arg::option("command", "Raw YouTrack command-language string (e.g. \"state Done\", "
                                   "\"tag wip\", \"for kestrel7\")")
                .with_short('c')
                .as_required(),
        });
}

// issue_ids arrive as a list in the order given.
IssueApplyArgs read(const Matches& m, Into<IssueApplyArgs>) { return {m.list("issue_ids"), m.text("command")}; }

}  // namespace qlt::cli
