/*
 * Declares the `work` group from the shared name constants, with its `add`, `check`, `list` and
 * `delete` subcommands. It also provides one `read` overload per subcommand, which the `Into<T>`
 * tag selects. Each overload reads the arguments of its own subcommand by the names declared here,
 * so builder and readers must change together.
 */
#include "cli/work/work.hpp"

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

namespace {

// Used for `--json` on `add` and `delete`, whose output describes an action rather than a listing.
constexpr const char* envelope_help =
    "Emit a JSON envelope describing the action instead of a status line";

}  // namespace

Command work_command() {
    // Subcommand names come from `WorkCommands`, so dispatch and grammar share one spelling.
    return Command(Commands::Work::name, "Manage work items")
        .with_subcommands({
            Command(WorkCommands::Add::name, "Log a work item")
                .with_args({
                    Arg::positional_arg("issue_id").as_required(),
                    Arg::positional_arg("minutes").of_type(ValueType::u32).as_required(),
                    Arg::positional_arg("description")
                        .occurring(Occurs::one_or_more)
                        .as_required(),
                    Arg::flag("json", envelope_help),
                }),
            Command(WorkCommands::Check::name, "List issues with no work logged today (or `--date`)")
                .with_args({
                    Arg::option("date", "Date to check (YYYY-MM-DD, UTC). Defaults to today"),
                    Arg::flag("json", "Emit JSON instead of a marker-list"),
                }),
            Command(WorkCommands::List::name, "Show work-item history for a single issue")
                .with_args({
                    Arg::positional_arg("issue_id").as_required(),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command(WorkCommands::Delete::name, "Delete a work item by id")
                .with_args({
                    Arg::positional_arg("issue_id").as_required(),
                    Arg::positional_arg("work_id").as_required(),
                    Arg::flag("yes", "Skip the confirmation prompt").with_short('y'),
                    Arg::flag("json", envelope_help),
                }),
        });
}

// `Matches` here are already the subcommand's own matches, not the group's.
WorkAddArgs read(const Matches& m, Into<WorkAddArgs>) {
    // `minutes` was declared u32 and `description` one or more, so `list` returns at least one
    // word for a successful parse.
    return {m.text("issue_id"), m.u32("minutes"), m.list("description"), m.flag("json")};
}

// `date` stays empty when it is omitted; it is not validated here.
WorkCheckArgs read(const Matches& m, Into<WorkCheckArgs>) { return {m.optional_text("date"), m.flag("json")}; }
WorkListArgs read(const Matches& m, Into<WorkListArgs>) { return {m.text("issue_id"), m.flag("json")}; }

// `yes` (also `-y`) only says whether to skip the confirmation prompt; `json` chooses the
// envelope.
WorkDeleteArgs read(const Matches& m, Into<WorkDeleteArgs>) {
    return {m.text("issue_id"), m.text("work_id"), m.flag("yes"), m.flag("json")};
}

}  // namespace qlt::cli
