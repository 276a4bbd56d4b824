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

constexpr std::size_t summary_budget = 40;

std::string or_dash(const std::optional<std::string>& text) { return text ? sanitize(*text) : "-"; }

api::TimelineSelector selector_of(const cli::IssueTimelineArgs& args) {
    if (args.query) {
        return {api::TimelineSelector::Query{*args.query}};
    }
    if (args.issue_ids.empty()) {
        throw quillet_client::Error("provide one or more issue ids or --query");
    }
    return {api::TimelineSelector::Ids{args.issue_ids}};
}

api::TimelineConfig config_of(const cli::IssueTimelineArgs& args) {
    return {args.start_field,     args.estimation_field, args.due_field,      args.assignee_field,
            args.dependency_link, args.aggregation_link, args.minutes_per_day};
}

presentation::Table table_of(const api::Timeline& timeline) {
    presentation::Table table(
        {"ID", "SUMMARY", "START", "END", "EST (MIN)", "ASSIGNEE", "DEPENDS ON", "PARENT", "CHILDREN"});
    for (const auto& entry : timeline.entries) {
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

void write_list(presentation::JsonWriter& json, const std::vector<std::string>& texts) {
    json.open_array();
    for (const auto& text : texts) {
        json.string(text);
    }
    json.close();
}

void write_string_if_present(presentation::JsonWriter& json, std::string_view key, const std::optional<std::string>& text) {
    if (text) {
        json.key(key);
        json.string(*text);
    }
}

// Written straight from the entries, as the timeline's JSON value would print: absent fields
// are left out.
void write_entry(presentation::JsonWriter& json, const api::TimelineEntry& entry) {
    json.open_object();
    json.key("id");
    json.string(entry.id);
    json.key("summary");
    json.string(entry.summary);
    write_string_if_present(json, "start_date", entry.start_date);
    if (entry.estimation_minutes) {
        json.key("estimation_minutes");
        json.value(nlohmann::ordered_json(*entry.estimation_minutes));
    }
    write_string_if_present(json, "end_date", entry.end_date);
    if (entry.end_date_stored) {
        json.key("end_date_stored");
        json.value(nlohmann::ordered_json(*entry.end_date_stored));
    }
    write_string_if_present(json, "assignee", entry.assignee);
    json.key("dependencies");
    write_list(json, entry.dependencies);
    write_string_if_present(json, "parent", entry.parent);
    json.key("children");
    write_list(json, entry.children);
    json.close();
}

presentation::JsonWriter timeline_json(const api::Timeline& timeline) {
    presentation::JsonWriter json;
    json.open_object();
    json.key("entries");
    json.open_array();
    for (const auto& entry : timeline.entries) {
        write_entry(json, entry);
    }
    json.close();
    json.close();
    return json;
}

}  // namespace

std::string join_or_dash(const std::vector<std::string>& texts) {
    return texts.empty() ? "-" : sanitize(fmt::format("{}", fmt::join(texts, ", ")));
}

void run(const quillet_config::Config& config, const cli::IssueTimelineArgs& args, const Context& context) {
    const auto selector = selector_of(args);
    const auto client = config.client(context.client_options);
    const auto timeline = quillet_client::with_context(
        "build timeline", [&] { return api::build_timeline(client, selector, config_of(args)); });
    if (args.json) {
        presentation::print_json(context.io, timeline_json(timeline));
    } else if (timeline.entries.empty()) {
        context.io.out() << "No issues.\n";
    } else {
        presentation::print_table(context.io, table_of(timeline));
    }
}

}  // namespace qlt::commands::issue::timeline
