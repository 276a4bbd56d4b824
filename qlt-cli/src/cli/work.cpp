/*
 * Declares the `work` group with its `add`, `check`, `list` and `delete` subcommands. `read_work`
 * turns the chosen subcommand's matches into a `WorkCommands` variant. The reader looks every
 * value up by the name the builder declares, so the two must change together.
 */
#include "qlt/cli/work.hpp"

namespace qlt::cli {

namespace {

// Shared `--json` help for `add` and `delete`, the two subcommands that perform an action rather
// than list something.
constexpr const char* envelope_help =
    "Emit a JSON envelope describing the action instead of a status line";

}  // namespace

Command work_command() {
    // `minutes` is typed u32 so that the parser rejects non-numbers before `read_work` runs.
    // `description` takes one or more words.
    return Command("work", "Manage work items")
        .with_subcommands({
            Command("add", "Log a work item")
                .with_args({
                    Arg::positional_arg("issue_id").as_required(),
                    Arg::positional_arg("minutes").of_type(ValueType::u32).as_required(),
                    Arg::positional_arg("description")
                        .occurring(Occurs::one_or_more)
                        .as_required(),
                    Arg::flag("json", envelope_help),
                }),
            Command("check", "List issues with no work logged today (or `--date`)")
                .with_args({
                    Arg::option("date", "Date to check (YYYY-MM-DD, UTC). Defaults to today"),
                    Arg::flag("json", "Emit JSON instead of a marker-list"),
                }),
            Command("list", "Show work-item history for a single issue")
                .with_args({
                    Arg::positional_arg("issue_id").as_required(),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command("delete", "Delete a work item by id")
                .with_args({
                    Arg::positional_arg("issue_id").as_required(),
                    Arg::positional_arg("work_id").as_required(),
                    Arg::flag("yes", "Skip the confirmation prompt").with_short('y'),
                    Arg::flag("json", envelope_help),
                }),
        });
}

WorkCommands read_work(const Matches& matches) {
    // Splits the result into the subcommand's name and its own matches; the branches below read
    // from the latter.
    const auto [name, sub] = matches.required_subcommand();
    if (name == "add") {
        // `description` is read with `list`, so each word the user typed stays a separate item.
        // For example, `work add X-1 30 fixed the bug` gives three items.
        return {WorkCommands::Add{{sub->text("issue_id"), sub->u32("minutes"),
                                   sub->list("description"), sub->flag("json")}}};
    }
    if (name == "check") {
        // `date` is optional text; it is not parsed or checked as YYYY-MM-DD here.
        return {WorkCommands::Check{{sub->optional_text("date"), sub->flag("json")}}};
    }
    if (name == "list") return {WorkCommands::List{{sub->text("issue_id"), sub->flag("json")}}};
    if (name == "delete") {
        // `yes` can also be given as `-y`, as declared in the builder.
        return {WorkCommands::Delete{{sub->text("issue_id"), sub->text("work_id"),
                                      sub->flag("yes"), sub->flag("json")}}};
    }
    // Reached only for a name that no branch handles. The call must not return, because nothing
    // after it returns a value.
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
