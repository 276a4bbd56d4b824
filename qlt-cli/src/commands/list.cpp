/*
 * Lists issues for one query and prints them as a table or as flat JSON rows. The query is the
 * trimmed --query, or it is built from the filters and the configured board. The issues are
 * fetched all at once or as one page, optionally stable-sorted by project prefix and number, and
 * then handed to the table or JSON writer, which releases each issue as soon as it is turned into
 * output. run loads the active configuration and passes it to list.
 */
#include "commands/list.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/query.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::list {

namespace {

using quillet_client::models::Issue;
using Json = nlohmann::ordered_json;

std::string query_text(const quillet_config::Config& config, const cli::ListArgs& args) {
    if (args.query) {
        // A --query made only of white space falls back to the built query instead of sending an
        // empty one.
        const auto trimmed = quillet_client::text::trim_white_space(*args.query);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
    }
    // An empty configured board name means no board filter.
    const auto board = config.board_name.empty() ? std::nullopt : std::optional(config.board_name);
    return quillet_client::query::build_query(
        args.sprint, args.assignee, args.issue_type, board,
        args.include_resolved ? quillet_client::query::Resolved::include : quillet_client::query::Resolved::exclude);
}

std::vector<Issue> fetch(const quillet_client::Client& client, const std::string& query, const cli::ListArgs& args) {
    // Giving either --top or --skip switches to a single page; with neither, every matching issue
    // is fetched.
    if (!args.top && !args.skip) {
        return quillet_client::with_context(
            "fetch issues", [&] { return quillet_client::api::fetch_issues_all(client, query); });
    }
    return quillet_client::with_context("fetch issues page", [&] {
        return quillet_client::api::fetch_issues_page(client, query, args.top, args.skip);
    });
}

std::string or_default(std::string text, std::string_view fallback) {
    return text.empty() ? std::string(fallback) : text;
}

using Candidates = std::vector<std::string>;
const Candidates type_field{"Type"};
const Candidates state_field{"State"};
const Candidates estimation_field{"Estimation"};
const Candidates spent_time_field{"Spent time"};
const Candidates assignee_fields{"Assignee", "Assignee(s)"};

std::string field_text(const Issue& issue, const Candidates& names) {
    return quillet_client::output::custom_field_presentation(issue.customFields, names);
}

std::string sprint_names(const Issue& issue) {
    if (issue.sprints.empty()) {
        return "N/A";
    }
    // Names are joined by ", " in the issue's order: sprints S1 and S2 give "S1, S2".
    std::string names = issue.sprints.front().name;
    for (auto sprint = std::next(issue.sprints.begin()); sprint != issue.sprints.end(); ++sprint) {
        names.append(", ").append(sprint->name);
    }
    return names;
}

// An empty name is reserved too, so no JSON row gets an empty key.
bool is_reserved_key(std::string_view name) {
    return name.empty() || name == "idReadable" || name == "summary" || name == "sprints" ||
           name == "customFields";
}

// A list that cannot become JSON is written as null.
template <class Records>
Json json_or_null(const Records& records) {
    // Any standard exception from serializing turns into null, so one bad list does not lose the
    // whole row.
    try {
        return quillet_client::to_json(records);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A custom field's name that another field of the row takes its place from: a reserved key,
// or a name an earlier field has (a repeated name keeps its first place and its last value).
bool is_shadowed(const std::vector<quillet_client::models::CustomField>& fields, std::size_t index) {
    const std::string& name = fields[index].name;
    // For fields Priority=A, State, Priority=B, index 0 is kept and index 2 is shadowed. Each
    // check scans all earlier fields, so a row costs quadratic time in its number of fields.
    return is_reserved_key(name) ||
           std::any_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(index),
                       [&name](const auto& earlier) { return earlier.name == name; });
}

const quillet_client::models::CustomField& last_of_name(const std::vector<quillet_client::models::CustomField>& fields,
                                                       std::size_t index) {
    // Searching from the back always finds a match, at worst fields[index] itself, so the
    // dereference below is never of rend.
    const auto last = std::find_if(fields.rbegin(), fields.rend(),
                                   [&](const auto& field) { return field.name == fields[index].name; });
    return *last;
}

void write_issue(presentation::JsonWriter& json, const Issue& issue, RawCustomFields raw_custom_fields) {
    json.open_object();
    json.key("idReadable");
    json.string(issue.idReadable);
    json.key("summary");
    json.string(issue.summary);
    const auto& fields = issue.customFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!is_shadowed(fields, i)) {
            json.key(fields[i].name);
            // The value written is that of the last field with this name, so in the example above
            // Priority takes B while keeping the first Priority's place.
            json.string(quillet_client::output::custom_field_value_presentation(last_of_name(fields, i)));
        }
    }
    // Reserved keys follow the custom fields; a custom field named summary or sprints was skipped
    // above, so no key appears twice.
    json.key("sprints");
    json.value(json_or_null(issue.sprints));
    if (raw_custom_fields == RawCustomFields::include) {
        json.key("customFields");
        json.value(json_or_null(issue.customFields));
    }
    json.close();
}

}  // namespace

std::string_view project_prefix(std::string_view id) {
    const auto last_hyphen = id.rfind('-');
    // ABC-12 gives ABC, A-B-7 gives A-B, and an id with no hyphen is its own prefix.
    return last_hyphen == std::string_view::npos ? id : id.substr(0, last_hyphen);
}

std::uint64_t issue_number(std::string_view id) {
    const auto last_hyphen = id.rfind('-');
    if (last_hyphen == std::string_view::npos) {
        return 0;
    }
    auto digits = id.substr(last_hyphen + 1);
    // std::from_chars rejects a leading plus, so it is stripped here. X-+5 gives 5, while X-,
    // X-12a and a number beyond 64 bits give 0.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    std::uint64_t number = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (digits.empty() || error != std::errc{} || stop != end) {
        return 0;
    }
    return number;
}

void apply_grouping(std::vector<Issue>& issues, cli::ListGroupBy group_by) {
    if (group_by == cli::ListGroupBy::none) {
        return;
    }
    // std::string_view compares bytes as unsigned char, so non-ASCII sorts after ASCII.
    std::stable_sort(issues.begin(), issues.end(), [](const Issue& a, const Issue& b) {
        const auto prefix_a = project_prefix(a.idReadable);
        const auto prefix_b = project_prefix(b.idReadable);
        if (prefix_a != prefix_b) {
            return prefix_a < prefix_b;
        }
        // Numbers compare as integers, so A-9 sorts before A-10. Because the sort is stable, ids
        // whose numbers are both 0 keep the tracker's order.
        return issue_number(a.idReadable) < issue_number(b.idReadable);
    });
}

void render_issues_table(Io& io, std::vector<Issue> issues) {
    std::vector<std::string> header{"#", "ID", "Type", "Status", "Estimation", "Spent Time", "Sprint", "Assignee", "Title"};
    const std::size_t columns = header.size();
    presentation::Table table(std::move(header));
    table.reserve(issues.size());
    std::size_t position = 0;
    for (auto& held : issues) {
        // The issue is moved out and its slot is left as an empty Issue, so the vector keeps its
        // size for the count printed below, and the moved copy is freed at the end of each pass.
        Issue issue = std::exchange(held, Issue{});
        // Built by moves: a braced list would copy every cell once more.
        std::vector<std::string> row;
        row.reserve(columns);
        // Positions count from 1 in the listed order, after any grouping.
        row.push_back(std::to_string(++position));
        row.push_back(std::move(issue.idReadable));
        row.push_back(or_default(field_text(issue, type_field), "N/A"));
        row.push_back(or_default(field_text(issue, state_field), "N/A"));
        row.push_back(or_default(field_text(issue, estimation_field), "N/A"));
        row.push_back(or_default(field_text(issue, spent_time_field), "N/A"));
        row.push_back(sprint_names(issue));
        row.push_back(or_default(field_text(issue, assignee_fields), "unassigned"));
        row.push_back(std::move(issue.summary));
        table.add_row(std::move(row));
    }
    presentation::print_table(io, table);
    // issues.size() is still the number of rows because each slot was emptied, not erased: 1 gives
    // "1 issue" and 0 gives "0 issues".
    io.out() << issues.size() << (issues.size() == 1 ? " issue" : " issues") << '\n';
}

presentation::JsonWriter issues_json(std::vector<Issue> issues, RawCustomFields raw_custom_fields) {
    presentation::JsonWriter json;
    json.open_array();
    for (auto& held : issues) {
        write_issue(json, std::exchange(held, Issue{}), raw_custom_fields);
    }
    json.close();
    return json;
}

void list(const quillet_config::Config& config, const cli::ListArgs& args, const Context& context) {
    Io& io = context.io;
    const auto client = config.client(context.client_options);
    const auto query = query_text(config, args);
    quillet_client::log::emit("qlt::commands::list", quillet_client::log::Level::debug, "issue query",
                              {quillet_client::log::text_field("query", query)});
    auto issues = fetch(client, query, args);
    apply_grouping(issues, args.group_by);
    if (args.json) {
        // The JSON rows are built inside with_context, so a serialization failure is labelled;
        // --custom-fields adds the raw customFields list to each row.
        const auto rows = quillet_client::with_context("serialize issues as JSON", [&] {
            return issues_json(std::move(issues),
                               args.custom_fields ? RawCustomFields::include : RawCustomFields::omit);
        });
        presentation::print_json(io, rows);
        return;
    }
    render_issues_table(io, std::move(issues));
}

void run(const cli::ListArgs& args, const Context& context) {
    const auto [config, source] = quillet_config::Config::load_active(context.config_path, context.instance);
    list(config, args, context);
}

}  // namespace qlt::commands::list
