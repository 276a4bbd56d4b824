/*
 * Declares the `schedule` issue subcommand's arguments and reads them into an IssueScheduleArgs
 * record. The custom field names default to those of a default-constructed TimelineConfig. As a
 * result, schedule and timeline agree on field names unless the user overrides them.
 */
#include "cli/issue/issue.hpp"

#include "quillet_client/models/timeline.hpp"

namespace qlt::cli {

Command issue::schedule_command() {
    // The names the timeline computation falls back on are the options' defaults.
    const quillet_client::models::TimelineConfig defaults;
    return Command(IssueCommands::Schedule::name, "Set an issue's schedule dates (start / due date custom fields)")
        .with_args({
            issue_id_arg(),
            Arg::option("start_date", "Start date as `YYYY-MM-DD` (UTC)"),
            Arg::option("due_date", "Due date as `YYYY-MM-DD` (UTC)"),
            field_name_arg("start_field", "Override the start-date custom field name",
                           defaults.start_field),
            field_name_arg("due_field", "Override the due-date custom field name",
                           defaults.due_field),
            Arg::flag("json", envelope_json_help),
        });
}

// Both dates are optional and come back empty when omitted. The two field names always carry text
// because they have defaults.
IssueScheduleArgs read(const Matches& m, Into<IssueScheduleArgs>) {
    return {m.text("issue_id"),    m.optional_text("start_date"), m.optional_text("due_date"),
            m.text("start_field"), m.text("due_field"),           m.flag("json")};
}

}  // namespace qlt::cli
