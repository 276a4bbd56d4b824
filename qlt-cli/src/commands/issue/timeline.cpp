/*
 * Prints a planning timeline for chosen issues or for a query. The selector is worked out before
 * any client exists, and the field and link names go to the client's timeline builder. The result
 * is printed as JSON, as a nine-column table, or as "No issues." when text output has no entries.
 */
#include "commands/issue/timeline.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/timeline.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::timeline {

namespace {

using quillet_client::text::sanitize;
namespace api = quillet_client::api;

// Summaries are shortened by compact_text to this budget before sanitizing, so the table stays
// narrow.
constexpr std::size_t summary_budget = 40;

std::string or_dash(const std::optional<std::string>& text) { return text ? sanitize(*text) : "-"; }

api::TimelineSelector selector_of(const cli::IssueTimelineArgs& args) {
    // A query wins: any issue ids passed together with --query are ignored.
    if (args.query) {
        return {api::TimelineSelector::Query{*args.query}};
    }
    if (args.issue_ids.empty()) {
        throw quillet_client::Error("provide one or more issue ids or --query");
    }
    return {api::TimelineSelector::Ids{args.issue_ids}};
}

api::TimelineConfig config_of(const cli::IssueTimelineArgs& args) {
    // The values go in brace order, so this list must follow the order of TimelineConfig's
    // members.
    return {args.start_field,     args.estimation_field, args.due_field,      args.assignee_field,
            args.dependency_link, args.aggregation_link, args.minutes_per_day};
}

presentation::Table table_of(const api::Timeline& timeline) {
    presentation::Table table(
        {"ID", "SUMMARY", "START", "END", "EST (MIN)", "ASSIGNEE", "DEPENDS ON", "PARENT", "CHILDREN"});
    for (const auto& entry : timeline.entries) {
        // Missing dates, assignee and parent show "-", and the estimate is printed as a whole
        // number of minutes.
        table.add_row({
            sanitize(entry.id),
            sanitize(presentation::compact_text(entry.summary, summary_budget)),
            or_dash(entry.start_date),
            or_dash(entry.end_date),
            entry.estimation_minutes ? std::to_string(*entry.estimation_minutes) : "-",
            or_dash(entry.assignee),
            join_or_dash(entry.dependencies),
            or_dash(entry.parent),
            join_or_dash(entry.children),
        });
    }
    return table;
}

}  // namespace

std::string join_or_dash(const std::vector<std::string>& texts) {
    // The texts are joined first, and the joined line is then sanitized as a whole.
    return texts.empty() ? "-" : sanitize(fmt::format("{}", fmt::join(texts, ", ")));
}

void run(const quillet_config::Config& config, const cli::IssueTimelineArgs& args, const Context& context) {
    const auto selector = selector_of(args);
    const auto client = config.client(context.client_options);
    const auto timeline = quillet_client::with_context(
        "build timeline", [&] { return api::build_timeline(client, selector, config_of(args)); });
    if (args.json) {
        // JSON is printed even for an empty timeline; only the table path has a message for no
        // entries.
        presentation::print_json(context.io, quillet_client::to_json(timeline));
    } else if (timeline.entries.empty()) {
        context.io.out() << "No issues.\n";
    } else {
        presentation::print_table(context.io, table_of(timeline));
    }
}

}  // namespace qlt::commands::issue::timeline
