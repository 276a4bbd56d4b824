/*
 * Assembles the issue command group. Builders here define create, update, delete, comment, inspect
 * and history, the rest come from issue_parts, and issue_command lists them all under "issue".
 * read_issue goes the other way: it takes the parser's matches for the group and turns the chosen
 * subcommand's values into the matching IssueCommands alternative. Builders and readers meet only
 * through argument ids, so each id a builder gives an Arg must be the one its reader asks Matches
 * for.
 */
#include "qlt/cli/issue.hpp"

#include <cstddef>
#include <string>

#include "cli/issue_parts.hpp"

namespace qlt::cli {

namespace {

using issue_parts::envelope_json_help;

// Required positional with no help text; create is the only builder here that does not use it.
Arg issue_id_arg() { return Arg::positional_arg("issue_id").as_required(); }

Arg issue_type_arg(std::string help) {
    // The id stays issue_type while the user types --type; readers must ask for issue_type.
    return Arg::option("issue_type", std::move(help)).with_long("type");
}

Arg description_arg(std::string help) {
    // Each of the pair declares the other as conflicting, so the two builders are meant to be used
    // together.
    return Arg::option("description", std::move(help)).conflicts_with({"description_file"});
}

Arg description_file_arg(std::string help) {
    return Arg::option("description_file", std::move(help)).conflicts_with({"description"});
}

// Held as a number and turned into the default text once per process.
const std::string& default_limit_text() {
    // Function-local static: built on the first call, and the returned reference stays valid for
    // the rest of the process.
    static const std::string text = std::to_string(std::size_t{100});
    return text;
}

// Help text for the repeatable --category option of history.
constexpr const char* category_help =
    "YouTrack activity category id, repeatable. Common values: `CustomFieldCategory`, "
    "`IssueProjectCategory`, `CommentsCategory`, `TagsCategory`, `LinksCategory`, "
    "`SprintCategory`. Default: a curated set covering creation, field/summary/description/"
    "project changes, comments, links, tags, sprints, attachments, and work items. The "
    "YouTrack API rejects an empty `categories=` filter, so this default is required rather "
    "than optional";

Command create_command() {
    // Project and summary are the only required inputs; the rest are optional options or the json
    // flag.
    return Command("create", "Create a new issue")
        .with_args({
            Arg::option("project", "Project short name (e.g. \"ABC\" for ABC-123 issues)")
                .as_required(),
            Arg::option("summary", "Issue summary (title)").as_required(),
            description_arg("Long description (Markdown supported by YouTrack)"),
            description_file_arg(
                "Read the description from a file (\"-\" for stdin); conflicts with --description"),
            issue_type_arg("Type custom field value (e.g. Bug, Task, Feature)"),
            Arg::option("assignee", "Assignee login"),
            Arg::flag("json", "Emit JSON instead of a one-line summary"),
        });
}

Command update_command() {
    return Command("update", "Update an issue's top-level fields and custom fields")
        .with_args({
            issue_id_arg(),
            Arg::option("summary", "Replace the summary (title)"),
            description_arg("Replace the description (Markdown supported)"),
            description_file_arg("Read the new description from a file (\"-\" for stdin); "
                                 "conflicts with --description"),
            Arg::option("state",
                        "Set the State via the YouTrack command language (e.g. \"In Progress\")"),
            Arg::option("priority", "Set Priority"),
            issue_type_arg("Set Type"),
            Arg::option("assignee", "Set Assignee login (or \"me\", \"unassigned\")"),
            Arg::flag("json", "Emit JSON instead of a one-line confirmation"),
        });
}

Command delete_command() {
    return Command("delete", "Delete an issue")
        .with_args({
            issue_id_arg(),
            Arg::flag("yes", "Skip the confirmation prompt").with_short('y'),
        });
}

Command comment_command() {
    return Command("comment", "Add a comment to an issue")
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

Command inspect_command() {
    return Command("inspect", "Inspect an issue (fields, comments, work items, sprints, links)")
        .with_args({issue_id_arg(), Arg::flag("json", "Emit JSON instead of a formatted summary")});
}

Command history_command() {
    return Command("history",
                   "Read an issue's activity stream (project moves, field changes, comments, ...)")
        .with_args({
            issue_id_arg(),
            Arg::option("categories", category_help).with_long("category").repeatable(),
            Arg::option("since", "Lower bound (inclusive) as `YYYY-MM-DD` UTC"),
            Arg::option("until", "Upper bound (exclusive) as `YYYY-MM-DD` UTC"),
            Arg::option("limit", "Cap the number of activities returned across pagination")
                .of_type(ValueType::size)
                .with_default(default_limit_text()),
            Arg::flag("json", "Emit the deserialized array as JSON instead of a table"),
        });
}

IssueCreateArgs read_create(const Matches& m) {
    // The braces fill IssueCreateArgs by position, so their order must follow the record's
    // members.
    return {m.text("project"),          m.text("summary"),
            m.optional_text("description"), m.optional_text("description_file"),
            m.optional_text("issue_type"),  m.optional_text("assignee"),
            m.flag("json")};
}

IssueUpdateArgs read_update(const Matches& m) {
    // Only issue_id is read with text; every update field is optional.
    return {m.text("issue_id"),
            m.optional_text("summary"),
            m.optional_text("description"),
            m.optional_text("description_file"),
            m.optional_text("state"),
            m.optional_text("priority"),
            m.optional_text("issue_type"),
            m.optional_text("assignee"),
            m.flag("json")};
}

IssueCommentArgs read_comment(const Matches& m) {
    // text comes back as a list of the words given, which may be empty.
    return {m.text("issue_id"), m.list("text"), m.optional_text("comment_file"), m.flag("json")};
}

IssueHistoryArgs read_history(const Matches& m) {
    // categories is read as a list and limit as a size, matching how history_command declares
    // them.
    return {m.text("issue_id"),        m.list("categories"), m.optional_text("since"),
            m.optional_text("until"), m.size("limit"),      m.flag("json")};
}

}  // namespace

Command issue_command() {
    namespace parts = issue_parts;
    // Subcommands appear in help in this order, since render lists them as given.
    return Command("issue", "Inspect and modify issues")
        .with_subcommands({
            create_command(),
            update_command(),
            delete_command(),
            comment_command(),
            inspect_command(),
            history_command(),
            parts::sprint_command(),
            parts::tag_command(),
            parts::link_command(),
            parts::unlink_command(),
            parts::attachment_command(),
            parts::apply_command(),
            parts::get_field_command(),
            parts::set_field_command(),
            parts::set_state_command(),
            parts::set_estimation_command(),
            parts::daily_sync_command(),
            parts::timeline_command(),
            parts::schedule_command(),
        });
}

IssueCommands read_issue(const Matches& matches) {
    namespace parts = issue_parts;
    using C = IssueCommands;
    // required_subcommand yields the chosen name together with the subcommand's matches, which are
    // read through sub.
    const auto [name, sub] = matches.required_subcommand();
    const Matches& m = *sub;
    if (name == "create") return {C::Create{read_create(m)}};
    if (name == "update") return {C::Update{read_update(m)}};
    // Delete and Inspect records are filled inline, field by field, instead of through a reader
    // function.
    if (name == "delete") return {C::Delete{{m.text("issue_id"), m.flag("yes")}}};
    if (name == "comment") return {C::Comment{read_comment(m)}};
    if (name == "inspect") return {C::Inspect{{m.text("issue_id"), m.flag("json")}}};
    if (name == "history") return {C::History{read_history(m)}};
    if (name == "sprint") return {C::Sprint{parts::read_sprint(m)}};
    if (name == "tag") return {C::Tag{parts::read_tag(m)}};
    if (name == "link") return {C::Link{parts::read_link(m)}};
    // unlink shares read_link with link; only the wrapping alternative differs.
    if (name == "unlink") return {C::Unlink{parts::read_link(m)}};
    if (name == "attachment") return {C::Attachment{parts::read_attachment(m)}};
    if (name == "apply") return {C::Apply{parts::read_apply(m)}};
    if (name == "get-field") return {C::GetField{parts::read_get_field(m)}};
    if (name == "set-field") return {C::SetField{parts::read_set_field(m)}};
    if (name == "set-state") return {C::SetState{parts::read_set_state(m)}};
    if (name == "set-estimation") return {C::SetEstimation{parts::read_set_estimation(m)}};
    if (name == "daily-sync") return {C::DailySync{parts::read_daily_sync(m)}};
    if (name == "timeline") return {C::Timeline{parts::read_timeline(m)}};
    if (name == "schedule") return {C::Schedule{parts::read_schedule(m)}};
    // Reached only for a name that matches none of the branches above.
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
