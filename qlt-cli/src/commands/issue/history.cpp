/*
 * Lists an issue's activity records and prints them as JSON or as aligned text lines. run checks
 * --limit, turns the --since and --until dates into millisecond day starts, falls back to the
 * default category list, and fetches the activities. render then prints one line per activity:
 * time, author, category, field, and a removed -> added pair. summarize and summarize_one reduce
 * each side's JSON to a short list of names, squeezed by compact_text, with "-" standing for
 * nothing.
 */
#include "commands/issue/history.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/inspection.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/work.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::history {

namespace {

using quillet_client::text::sanitize;
namespace output = quillet_client::output;

// Budget passed to compact_text for each removed or added summary.
constexpr std::size_t value_budget = 60;

std::string squeezed_or_dash(const std::string& text) {
    // An empty summary prints as "-" instead of a blank column; for example, an empty array joins
    // to "" and so shows "-".
    return text.empty() ? "-" : presentation::compact_text(text, value_budget);
}

std::optional<std::int64_t> day_start(const std::optional<std::string>& date, std::string_view option) {
    if (!date) {
        return std::nullopt;
    }
    // The option name is the context label for the parse step, so a bad date can be tied to
    // --since or --until.
    return quillet_client::with_context(option, [&] { return output::parse_ymd_to_ms_utc(*date); });
}

std::string field_name(const quillet_client::models::Activity& activity) {
    return activity.field && !activity.field->name.empty() ? activity.field->name : "-";
}

}  // namespace

std::string summarize_one(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        // Keys are tried in this order and the first non-empty string wins. For example,
        // {"name":"Bug","text":"x"} gives "Bug". An object with none of them falls through to
        // output::presentation.
        for (const char* key : {"shortName", "localizedName", "name", "text"}) {
            const auto member = value.find(key);
            if (member != value.end() && member->is_string() && !member->get_ref<const std::string&>().empty()) {
                return member->get<std::string>();
            }
        }
    }
    return output::presentation(value);
}

std::string summarize(const nlohmann::ordered_json& value) {
    if (value.is_null()) {
        return "-";
    }
    if (!value.is_array()) {
        return squeezed_or_dash(summarize_one(value));
    }
    std::vector<std::string> parts;
    for (const auto& element : value) {
        // Each element is reduced on its own and the results are joined with ", " before
        // squeezing, so the budget applies to the whole list rather than to each element.
        parts.push_back(summarize_one(element));
    }
    return squeezed_or_dash(fmt::format("{}", fmt::join(parts, ", ")));
}

void render(std::string_view issue_id, const std::vector<quillet_client::models::Activity>& activities,
            std::ostream& out) {
    const auto id = sanitize(issue_id);
    if (activities.empty()) {
        out << "No activities for " << id << " in the requested window.\n";
        return;
    }
    out << fmt::format("Activity history for {} ({} entries):\n\n", id, activities.size());
    for (const auto& activity : activities) {
        out << fmt::format("  {} {:<25} {:<22} {:<14} {} -> {}\n", output::format_millis(activity.timestamp),
                           sanitize(output::author_name(activity.author)), sanitize(activity.category.id),
                           sanitize(field_name(activity)), sanitize(summarize(activity.removed.json())),
                           sanitize(summarize(activity.added.json())));
    }
}

void run(const quillet_config::Config& config, const cli::IssueHistoryArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // Zero is refused before any request is made.
    if (args.limit == 0) {
        throw quillet_client::Error("--limit must be at least 1");
    }
    const auto start = day_start(args.since, "--since");
    const auto end = day_start(args.until, "--until");
    const auto& categories = args.categories.empty() ? DEFAULT_ACTIVITY_CATEGORIES : args.categories;
    const auto activities = quillet_client::with_context("list issue activities", [&] {
        return quillet_client::api::list_issue_activities(client, args.issue_id, categories, start, end, args.limit);
    });
    if (args.json) {
        const auto json = quillet_client::with_context("serialize activities as JSON",
                                                       [&] { return quillet_client::to_json(activities); });
        presentation::print_json(context.io, json);
        return;
    }
    // The text view writes to the context's output stream; the JSON branch above has already
    // returned.
    render(args.issue_id, activities, context.io.out());
}

}  // namespace qlt::commands::issue::history
