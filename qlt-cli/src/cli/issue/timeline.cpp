/*
 * Defines the `timeline` issue subcommand, with alias `gantt`, and reads its matches into an
 * IssueTimelineArgs record. The issue set comes either from positional ids or from a --query
 * search, and the grammar keeps the two mutually exclusive. Each field-name and link-verb option,
 * and minutes_per_day, defaults to the matching member of a default-constructed TimelineConfig.
 * Because of those defaults, the reader always finds a value for them and can use m.text and m.i64
 * rather than optional reads.
 */
#include "cli/issue/issue.hpp"

#include <string>
#include "quillet_client/models/timeline.hpp"

namespace qlt::cli {

Command issue::timeline_command() {
    // The names the timeline computation falls back on are the options' defaults.
    const quillet_client::models::TimelineConfig defaults;
    return Command(IssueCommands::Timeline::name, "Compute a Gantt/timeline model for a set of issues (or a query)")
        .with_aliases({"gantt"})
        .with_args({
            Arg::positional_arg("issue_ids", "Issue ids to chart. Mutually exclusive with --query")
                .occurring(Occurs::zero_or_more)
                .conflicts_with({"query"}),
            // Shadows the global -q (quiet) after this command's name.
            Arg::option("query",
                        "YouTrack search query to resolve the issue set instead of explicit ids")
                .with_short('q'),
            field_name_arg("start_field", "Start-date custom field name (YouTrack Gantt default)",
                           defaults.start_field),
            field_name_arg("estimation_field", "Estimation/duration custom field name",
                           defaults.estimation_field),
            field_name_arg("due_field",
                           "Stored due-date custom field name (preferred over a computed end)",
                           defaults.due_field),
            field_name_arg("assignee_field", "Assignee (people) custom field name", defaults.assignee_field),
            field_name_arg("dependency_link", "Dependency link verb (YouTrack Gantt default)",
                           defaults.dependency_link),
            field_name_arg("aggregation_link",
                           "Aggregation (parent/child) link verb (YouTrack Gantt default)",
                           defaults.aggregation_link),
            Arg::option("minutes_per_day",
                        "Working minutes per day used to turn an estimation into a calendar span")
                .of_type(ValueType::i64)
                .with_default(std::to_string(defaults.minutes_per_day)),
            Arg::flag("json", "Emit JSON instead of a table"),
        });
}

// issue_ids may come back empty because it occurs zero or more times. When neither ids nor --query
// are given, both come back empty, since the grammar only forbids giving both.
IssueTimelineArgs read(const Matches& m, Into<IssueTimelineArgs>) {
    return {m.list("issue_ids"),        m.optional_text("query"),
            m.text("start_field"),      m.text("estimation_field"),
            m.text("due_field"),        m.text("assignee_field"),
            m.text("dependency_link"),  m.text("aggregation_link"),
            m.i64("minutes_per_day"),   m.flag("json")};
}

}  // namespace qlt::cli
