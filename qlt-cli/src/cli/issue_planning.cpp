/*
 * Defines the daily-sync, timeline and schedule parts of the `issue` command inside issue_parts.
 * Each part has a builder returning a Command and a reader that pulls that command's values out of
 * Matches by id. timeline and schedule take their default custom-field names and link verbs from a
 * default-constructed TimelineConfig, so changing those defaults changes the CLI defaults as well.
 * Two file-local helpers build the required issue id positional and options that carry text
 * defaults.
 */
#include <cstdint>
#include <string>

#include "cli/issue_parts.hpp"
#include "quillet_client/models/timeline.hpp"

namespace qlt::cli::issue_parts {

namespace {


// Takes no help text, so the issue id positionals built here show none.
Arg issue_id_arg() { return Arg::positional_arg("issue_id").as_required(); }

// Every option built here carries a default, which is why the readers can use m.text instead of
// optional_text for them.
Arg field_name_arg(std::string id, std::string help, std::string default_text) {
    return Arg::option(std::move(id), std::move(help)).with_default(std::move(default_text));
}

}  // namespace

// All four options have empty help and are optional, and minutes is typed u32.
Command daily_sync_command() {
    return Command("daily-sync", "Combined work / comment / state update in one call")
        .with_args({
            issue_id_arg(),
            Arg::option("minutes", "").of_type(ValueType::u32),
            Arg::option("comment", ""),
            Arg::option("state", ""),
            Arg::option("work", ""),
        });
}

// Every value except the issue id is optional. An invocation with only an issue id therefore
// yields a record whose other four values are empty.
IssueDailySyncArgs read_daily_sync(const Matches& m) {
    return {m.text("issue_id"), m.optional_u32("minutes"), m.optional_text("comment"),
            m.optional_text("state"), m.optional_text("work")};
}

Command timeline_command() {
    // The names the timeline computation falls back on are the options' defaults.
    const quillet_client::models::TimelineConfig defaults;
    // issue_ids and --query are exclusive in the grammar. Giving neither is still accepted,
    // because issue_ids may occur zero times.
    return Command("timeline", "Compute a Gantt/timeline model for a set of issues (or a query)")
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

// minutes_per_day is read with m.i64 to match its declared type. When the default applies, it
// equals defaults.minutes_per_day, formatted by std::to_string and parsed back.
IssueTimelineArgs read_timeline(const Matches& m) {
    return {m.list("issue_ids"),        m.optional_text("query"),
            m.text("start_field"),      m.text("estimation_field"),
            m.text("due_field"),        m.text("assignee_field"),
            m.text("dependency_link"),  m.text("aggregation_link"),
            m.i64("minutes_per_day"),   m.flag("json")};
}

Command schedule_command() {
    // The names the timeline computation falls back on are the options' defaults.
    const quillet_client::models::TimelineConfig defaults;
    // Only the two field names fall back to TimelineConfig. The dates themselves have no default.
    return Command("schedule", "Set an issue's schedule dates (start / due date custom fields)")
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

// Omitted dates stay empty, and the date text is not checked against YYYY-MM-DD here.
IssueScheduleArgs read_schedule(const Matches& m) {
    return {m.text("issue_id"),    m.optional_text("start_date"), m.optional_text("due_date"),
            m.text("start_field"), m.text("due_field"),           m.flag("json")};
}

}  // namespace qlt::cli::issue_parts
