/*
 * Fetches the work items of one issue and prints them as JSON or as a table with one row per item.
 * The fetch runs inside quillet_client::with_context under the label "list work items".
 * duration_cell prefers the tracker's presentation text over minutes computed here. Every table
 * cell but the date passes through text::sanitize, and only the text column keeps its line breaks.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/work/work.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/work_items.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/duration.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/work.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::work::list {

namespace {

// The tracker's own text, else the minutes in days of six hours; empty for no time.
[[nodiscard]] std::string duration_cell(const quillet_client::models::WorkDuration& duration) {
    if (!duration.presentation.empty()) {
        return duration.presentation;
    }
    // Zero or negative minutes give an empty cell rather than a humanized "0".
    if (duration.minutes <= 0) {
        return {};
    }
    return quillet_client::duration::humanize_minutes(duration.minutes);
}

}  // namespace

void run(const quillet_config::Config& config, const cli::WorkListArgs& args, const Context& context) {
    namespace output = quillet_client::output;
    namespace text = quillet_client::text;
    const auto client = config.client(context.client_options);
    const auto items = quillet_client::with_context(
        "list work items", [&] { return quillet_client::api::list_work_items(client, args.issue_id); });
    // JSON output skips both the sanitizing and the empty-list message below, so an issue with no
    // items still prints valid JSON.
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(items));
        return;
    }
    // The empty message replaces a table that would hold only headers.
    if (items.empty()) {
        context.io.out() << fmt::format("No work items on {}.\n", args.issue_id);
        return;
    }
    presentation::Table table({"ID", "DATE", "DURATION", "AUTHOR", "TEXT"});
    for (const auto& item : items) {
        // The date is formatted from milliseconds, not sanitized; each other cell is.
        table.add_row({text::sanitize(item.id), output::format_millis(item.date),
                       text::sanitize(duration_cell(item.duration)), text::sanitize(output::author_name(item.author)),
                       text::sanitize(item.text, text::Lines::multi)});
    }
    presentation::print_table(context.io, table);
}

}  // namespace qlt::commands::work::list
