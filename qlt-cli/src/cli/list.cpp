/*
 * Defines the `list` command and reads its matches into a ListArgs record. The group_by choices,
 * their help and the text-to-enum mapping all come from the single table group_by_values. That
 * keeps the help, the accepted values and the parsed enum in step. --query conflicts with the
 * simpler filters, and the hidden --all flag conflicts with --top and --skip.
 */
#include "cli/list.hpp"

#include "qlt/cli/command_line.hpp"

#include <array>

namespace qlt::cli {

namespace {

// One row of the group-by table, pairing an enum value with its command-line spelling and help.
struct GroupByValue {
    ListGroupBy value;
    const char* name;
    const char* help;
};

// group_by_name indexes this array by the enum's integer value. Each row's position must therefore
// equal its value's integer, so ListGroupBy::project must convert to 0.
constexpr std::array<GroupByValue, 2> group_by_values{{
    {ListGroupBy::project, "project", "Group rows by project (extracted from the issue id prefix). Default"},
    {ListGroupBy::none, "none", "Preserve the server's response order; no grouping"},
}};

// Turns the table into the choices shown in help and accepted by the parser, keeping table order.
std::vector<PossibleValue> group_by_possible_values() {
    std::vector<PossibleValue> values;
    for (const auto& entry : group_by_values) values.push_back({entry.name, entry.help});
    return values;
}

// Searches the table linearly by name. The grammar already limits group_by to these names, so an
// unknown text means the definition and this reader disagree, and that case throws.
ListGroupBy parse_group_by(const std::string& text) {
    for (const auto& entry : group_by_values) {
        if (text == entry.name) return entry.value;
    }
    throw std::logic_error("Mismatch between definition and access of `group_by`. Unknown value '" + text + "'");
}

// Made once per process from the first value, so the default follows the enumeration.
const std::string& default_group_by_text() {
    // Returned by reference, so the static string outlives the with_default call that uses it.
    static const std::string text = group_by_name(ListGroupBy::project);
    return text;
}

}  // namespace

const char* group_by_name(ListGroupBy group_by) {
    // Precondition: the enum value's integer must be below the table size of 2.
    return group_by_values[static_cast<std::size_t>(group_by)].name;
}

Command list_command() {
    return Command(Commands::List::name, "List issues with optional filters")
        .with_args({
            Arg::option("sprint", "Sprint name to filter by").with_short('s'),
            Arg::option("assignee", "Assignee filter (\"me\", \"unassigned\", or a username)").with_short('a'),
            Arg::option("issue_type", "Issue type filter (e.g. Bug, Task)").with_short('t').with_long("type"),
            Arg::option("query", "Raw YouTrack search query (bypasses --sprint / --assignee / --type)")
                .with_short('q')
                .conflicts_with({"sprint", "assignee", "issue_type"}),
            Arg::option("top", "Return at most this many issues in a single request (disables auto-pagination)")
                .of_type(ValueType::u32),
            Arg::option("skip", "Skip this many issues before returning the page (disables auto-pagination)")
                .of_type(ValueType::u32),
            Arg::flag("all", "No-op: auto-pagination is now the default. Kept for backwards compatibility")
                .as_hidden()
                .conflicts_with({"top", "skip"}),
            Arg::flag("include_resolved",
                      "Include resolved (closed) issues. Default hides them via the `#Unresolved` filter"),
            Arg::option("group_by", "Group rows by the given key before rendering. Default groups by project")
                .choices(group_by_possible_values())
                .with_default(default_group_by_text()),
            Arg::flag("custom_fields",
                      "In --json output, also include the raw `customFields` array per issue. Custom fields are "
                      "always emitted as flattened top-level keys; this flag adds the original array on top, it "
                      "does not replace the flattened keys"),
            Arg::flag("json", "Emit JSON instead of a table"),
        });
}

// top and skip stay empty when omitted. group_by always carries text because of its default, so
// parse_group_by receives either "project" or the user's choice.
ListArgs read(const Matches& matches, Into<ListArgs>) {
    ListArgs args;
    args.sprint = matches.optional_text("sprint");
    args.assignee = matches.optional_text("assignee");
    args.issue_type = matches.optional_text("issue_type");
    args.query = matches.optional_text("query");
    args.top = matches.optional_u32("top");
    args.skip = matches.optional_u32("skip");
    args.all = matches.flag("all");
    args.include_resolved = matches.flag("include_resolved");
    args.group_by = parse_group_by(matches.text("group_by"));
    args.custom_fields = matches.flag("custom_fields");
    args.json = matches.flag("json");
    return args;
}

}  // namespace qlt::cli
