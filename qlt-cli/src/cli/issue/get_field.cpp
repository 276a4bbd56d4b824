/*
 * Declares get-field, which takes an issue id, a required field name and a JSON flag, and reads
 * them into IssueGetFieldArgs.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::get_field_command() {
    return Command(IssueCommands::GetField::name, "Read a single custom field's current value")
        .with_args({
            issue_id_arg(),
            field_arg(),
            Arg::flag("json",
                      "Emit JSON `{\"field\",\"value\",\"raw\",\"type\"}` instead of the bare value"),
        });
}

IssueGetFieldArgs read(const Matches& m, Into<IssueGetFieldArgs>) {
    return {m.text("issue_id"), m.text("field"), m.flag("json")};
}

}  // namespace qlt::cli
