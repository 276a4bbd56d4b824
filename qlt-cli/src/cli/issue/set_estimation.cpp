/*
 * Defines the `set-estimation` issue subcommand, whose required minutes positional the grammar
 * types as u32, and reads it into an IssueSetEstimationArgs record.
 */
#include "cli/issue/issue.hpp"

namespace qlt::cli {

Command issue::set_estimation_command() {
    return Command(IssueCommands::SetEstimation::name, "Update the Estimation custom field (minutes)")
        .with_args({
            issue_id_arg(),
            Arg::positional_arg("minutes").of_type(ValueType::u32).as_required(),
            Arg::flag("json", envelope_json_help),
        });
}

IssueSetEstimationArgs read(const Matches& m, Into<IssueSetEstimationArgs>) {
    return {m.text("issue_id"), m.u32("minutes"), m.flag("json")};
}

}  // namespace qlt::cli
