/*
 * Declares the comment subcommand, taking an issue id, optional text words or a comment file (each
 * declared to conflict with the other) and a JSON flag, and reads the matches into
 * IssueCommentArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::comment_command() {
    return Command(IssueCommands::Comment::name, "Add a comment to an issue")
        .with_args({
            issue_id_arg(),
            Arg::positional_arg("text")
                .occurring(Occurs::zero_or_more)
                .conflicts_with({"comment_file"}),
            Arg::option("comment_file", "Read the comment body from a file (\"-\" for stdin); "
                                        "conflicts with the positional text")
                .conflicts_with({"text"}),
            Arg::flag("json", envelope_json_help),
        });
}

IssueCommentArgs read(const Matches& m, Into<IssueCommentArgs>) {
    // text is read as a list, empty when no words are given.
    return {m.text("issue_id"), m.list("text"), m.optional_text("comment_file"), m.flag("json")};
}

}  // namespace qlt::cli
