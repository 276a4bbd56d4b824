/*
 * Declares the history subcommand and reads its matches into IssueHistoryArgs: an issue id,
 * repeatable categories, since and until bounds, a size limit defaulting to 100, and a JSON flag.
 */
#include "cli/issue/issue.hpp"

#include <cstddef>
#include <string>

namespace qlt::cli {

namespace {

// Held as a number and turned into the default text once per process.
const std::string& default_limit_text() {
    static const std::string text = std::to_string(std::size_t{100});
    return text;
}

// Long help text; render wraps it to the terminal width in the Options section.
constexpr const char* category_help =
    "YouTrack activity category id, repeatable. Common values: `CustomFieldCategory`, "
    "`IssueProjectCategory`, `CommentsCategory`, `TagsCategory`, `LinksCategory`, "
    "`SprintCategory`. Default: a curated set covering creation, field/summary/description/"
    "project changes, comments, links, tags, sprints, attachments, and work items. The "
    "YouTrack API rejects an empty `categories=` filter, so this default is required rather "
    "than optional";

}  // namespace

Command issue::history_command() {
    // categories is repeatable and spelled --category; limit is parsed as a size.
    return Command(IssueCommands::History::name,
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

IssueHistoryArgs read(const Matches& m, Into<IssueHistoryArgs>) {
    // limit is read with size, not an optional reader, because it is paired with its declared
    // default.
    return {m.text("issue_id"),        m.list("categories"), m.optional_text("since"),
            m.optional_text("until"), m.size("limit"),      m.flag("json")};
}

}  // namespace qlt::cli
