/*
 * Defines the `tag add` and `tag remove` subcommands from one shared argument list and reads each
 * into its own record. Both readers ask for the same keys, so any change to tag_args must be
 * mirrored in both readers.
 */
#include "cli/issue/issue.hpp"

#include <vector>

namespace qlt::cli {

namespace {

// Builds a new vector on each call, so each subcommand gets its own Arg objects.
std::vector<Arg> tag_args() {
    return {issue::issue_id_arg(), Arg::positional_arg("tag").as_required(),
            Arg::flag("json", issue::envelope_json_help)};
}

}  // namespace

Command issue::tag_command() {
    using T = IssueTagCommands;
    return Command(IssueCommands::Tag::name, "Add or remove a tag on an issue")
        .with_subcommands({
            Command(T::Add::name, "Add a tag (creates the tag if it does not exist)").with_args(tag_args()),
            Command(T::Remove::name, "Remove a tag from the issue").with_args(tag_args()),
        });
}

IssueTagAddArgs read(const Matches& m, Into<IssueTagAddArgs>) {
    return {m.text("issue_id"), m.text("tag"), m.flag("json")};
}

IssueTagRemoveArgs read(const Matches& m, Into<IssueTagRemoveArgs>) {
    return {m.text("issue_id"), m.text("tag"), m.flag("json")};
}

}  // namespace qlt::cli
