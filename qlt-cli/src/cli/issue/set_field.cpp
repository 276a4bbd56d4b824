/*
 * Defines the `set-field` issue subcommand and reads it into an IssueSetFieldArgs record. The
 * value is collected as one or more words, so a multi-word value need not be quoted. The record
 * keeps the words as a list rather than one string.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::set_field_command() {
    return Command(IssueCommands::SetField::name,
                   "Update an arbitrary enum custom field by name (mirrors set-state for "
                   "non-State fields)")
        .with_args({
            issue_id_arg(),
            field_arg(),
            words_arg("value",
                      "New value; joined with spaces if multiple words (e.g. `Needs Review`)"),
            Arg::flag("json", envelope_json_help),
        });
}

IssueSetFieldArgs read(const Matches& m, Into<IssueSetFieldArgs>) {
    return {m.text("issue_id"), m.text("field"), m.list("value"), m.flag("json")};
}

}  // namespace qlt::cli
