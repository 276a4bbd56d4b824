/*
 * Shows one issue in full. run fetches an inspect bundle in one call and prints it as JSON or,
 * through render, as text sections in a fixed order: id and summary, description, six chosen
 * custom fields, sprints, the last comments, the last work items, links, and any warnings. Tracker
 * text is passed through sanitize before it is written, and comment and work-item texts are first
 * squeezed to a budget. Empty sections print "(none)" and empty field values print "N/A", so every
 * section except Warnings keeps its header.
 */
#include "commands/issue/inspect.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/inspection.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/duration.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::inspect {

namespace {

using quillet_client::text::Lines;
using quillet_client::text::sanitize;
namespace models = quillet_client::models;
namespace output = quillet_client::output;

// Count passed to output::tail for both the comments and the work items.
constexpr std::size_t recent_count = 5;
// Budget given to compact_text for each comment and work-item text.
constexpr std::size_t text_budget = 180;

// label is the printed name. names is the list handed to custom_field_presentation for that row,
// for example both "Assignee" and "Assignee(s)" for the Assignee line.
struct FieldRow {
    std::string_view label;
    std::vector<std::string> names;
};

const std::vector<FieldRow>& field_rows() {
    // Built once, on the first call; the order here is the order of the Fields section.
    static const std::vector<FieldRow> rows = {
        {"Type", {"Type"}},
        {"State", {"State"}},
        {"Priority", {"Priority"}},
        {"Assignee", {"Assignee", "Assignee(s)"}},
        {"Estimation", {"Estimation"}},
        {"Spent time", {"Spent time"}},
    };
    return rows;
}

// One line of tracker text, squeezed to the budget.
std::string squeezed(std::string_view text) { return sanitize(presentation::compact_text(text, text_budget)); }

void print_description(const std::string& description, std::ostream& out) {
    out << "\nDescription:\n";
    if (description.empty()) {
        out << "  (none)\n";
        return;
    }
    // Kept line feeds come back as "\n" alone, so splitting there also drops a CR before one.
    const auto text = sanitize(description, Lines::multi);
    std::string_view rest = text;
    // Each line feed ends one printed line, indented by two spaces, and a trailing line feed adds
    // no blank line. For example, "a\nb\n" prints "  a" and "  b", while "a\n\nb" prints an empty
    // indented line between them.
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        out << "  " << rest.substr(0, end) << '\n';
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
}

void print_fields(const std::vector<models::CustomField>& fields, std::ostream& out) {
    out << "\nFields:\n";
    for (const auto& row : field_rows()) {
        auto value = output::custom_field_presentation(fields, row.names);
        // The label and its colon are padded together to 12 columns ("State:" gets six spaces) so
        // that the values line up.
        out << fmt::format("  {:<12} {}\n", fmt::format("{}:", row.label), value.empty() ? "N/A" : sanitize(value));
    }
}

void print_sprints(const std::vector<models::Sprint>& sprints, std::ostream& out) {
    out << "\nSprints:\n";
    for (const auto& sprint : sprints) {
        out << "  - " << sanitize(sprint.name) << (sprint.isCurrent ? " [current]" : "") << '\n';
    }
    // Checked after the loop, so "(none)" appears only when no sprint was listed.
    if (sprints.empty()) {
        out << "  (none)\n";
    }
}

void print_comments(const std::vector<models::IssueComment>& comments, std::ostream& out) {
    out << "\nRecent comments:\n";
    for (const auto& comment : output::tail(comments, recent_count)) {
        out << fmt::format("  - {} {}: {}\n", comment.created ? output::format_millis(*comment.created) : "-",
                           sanitize(output::author_name(comment.author)), squeezed(comment.text));
    }
    if (comments.empty()) {
        out << "  (none)\n";
    }
}

std::string duration_text(const models::WorkDuration& duration) {
    if (!duration.presentation.empty()) {
        return sanitize(duration.presentation);
    }
    // Falls back to humanized minutes when the server sent no presentation. Zero or fewer minutes
    // give an empty string, so the line has two spaces between date and author.
    if (duration.minutes >= 1) {
        return quillet_client::duration::humanize_minutes(duration.minutes);
    }
    return {};
}

void print_work_items(const std::vector<models::WorkItem>& items, std::ostream& out) {
    out << "\nRecent work items:\n";
    for (const auto& item : output::tail(items, recent_count)) {
        out << fmt::format("  - {} {} {}: {}\n", output::format_millis(item.date), duration_text(item.duration),
                           sanitize(output::author_name(item.author)), squeezed(item.text));
    }
    if (items.empty()) {
        out << "  (none)\n";
    }
}

// Falls back from the localized name to the name, then to the inward verb, and finally to the word
// "linked".
std::string link_label(const models::IssueLinkType& type) {
    if (type.localizedName && !type.localizedName->empty()) {
        return *type.localizedName;
    }
    if (!type.name.empty()) {
        return type.name;
    }
    if (type.targetToSource && !type.targetToSource->empty()) {
        return *type.targetToSource;
    }
    return "linked";
}

void print_links(const std::vector<models::IssueLink>& links, std::ostream& out) {
    out << "\nLinks:\n";
    // A link with an empty issues list prints nothing, so this flag, not links.empty(), decides on
    // "(none)". For example, a single link with no issues still shows "(none)".
    bool printed = false;
    for (const auto& link : links) {
        const auto label = sanitize(link_label(link.linkType));
        for (const auto& linked : link.issues) {
            out << fmt::format("  - {}: {} {}{}\n", label, sanitize(linked.idReadable), sanitize(linked.summary),
                               linked.resolved ? " [resolved]" : "");
            printed = true;
        }
    }
    if (!printed) {
        out << "  (none)\n";
    }
}

}  // namespace

void render(const models::IssueInspect& inspect, std::ostream& out) {
    out << sanitize(inspect.issue.idReadable) << ": " << sanitize(inspect.issue.summary) << '\n';
    print_description(inspect.issue.description, out);
    print_fields(inspect.issue.customFields, out);
    print_sprints(inspect.sprints, out);
    print_comments(inspect.comments, out);
    print_work_items(inspect.workItems, out);
    print_links(inspect.links, out);
    // Warnings appear only when there are some; unlike the other sections, it has no "(none)"
    // line.
    if (!inspect.warnings.empty()) {
        out << "\nWarnings:\n";
        for (const auto& warning : inspect.warnings) {
            out << "  - " << sanitize(warning) << '\n';
        }
    }
}

void run(const quillet_config::Config& config, const cli::IssueInspectArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto inspect = quillet_client::with_context(
        "inspect issue", [&] { return quillet_client::api::inspect_issue(client, args.issue_id); });
    // JSON output serializes the whole bundle and skips render entirely.
    if (args.json) {
        const auto json = quillet_client::with_context("serialize inspect as JSON",
                                                       [&] { return quillet_client::to_json(inspect); });
        presentation::print_json(context.io, json);
        return;
    }
    render(inspect, context.io.out());
}

}  // namespace qlt::commands::issue::inspect
