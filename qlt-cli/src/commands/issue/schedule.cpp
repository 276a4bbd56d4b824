/*
 * Sets an issue's start and due date fields from --start-date and --due-date. run refuses a call
 * that gives neither, and collects the given dates with start before due. It checks and writes
 * them unless this is a dry run, then reports the field=date pairs as text or as a JSON field
 * list.
 */
#include "commands/issue/schedule.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/output.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::schedule {

namespace {

// One requested write: field is the field name taken from the arguments, and date is the text the
// user gave, which is sent unchanged once it parses.
struct DateField {
    std::string field;
    std::string date;
};

// Only dates that were passed are added, so with run's guard the list holds one or two entries,
// start before due.
std::vector<DateField> requested(const cli::IssueScheduleArgs& args) {
    std::vector<DateField> dates;
    if (args.start_date) {
        dates.push_back({args.start_field, *args.start_date});
    }
    if (args.due_date) {
        dates.push_back({args.due_field, *args.due_date});
    }
    return dates;
}

void write_dates(const quillet_client::Client& client, const std::string& issue_id,
                 const std::vector<DateField>& dates) {
    // Both loops use the same label, so a parse failure and a write failure for one date carry the
    // same "set <field> on <id>" context.
    const auto step = [&](const DateField& date) { return fmt::format("set {} on {}", date.field, issue_id); };
    // Every date is checked before the first write, so a bad due date cannot leave the start
    // date written alone.
    for (const auto& date : dates) {
        // The parsed millisecond value is discarded; the only purpose of this call is to throw on
        // a bad date.
        quillet_client::with_context(step(date), [&] { (void)quillet_client::output::parse_ymd_to_ms_utc(date.date); });
    }
    for (const auto& date : dates) {
        // Each date is a separate call, made in start-then-due order, so a failing second write
        // does not undo the first.
        quillet_client::with_context(step(date), [&] {
            quillet_client::api::set_date_field(client, issue_id, date.field, date.date);
        });
    }
}

}  // namespace

void run(const quillet_config::Config& config, const cli::IssueScheduleArgs& args, const Context& context) {
    if (!args.start_date && !args.due_date) {
        throw quillet_client::Error("pass at least one of --start-date / --due-date");
    }
    const auto client = config.client(context.client_options);
    const auto dates = requested(args);
    if (!runtime::is_dry_run()) {
        write_dates(client, args.issue_id, dates);
    }
    // Built from the requested dates whether or not they were written, so a dry run reports the
    // same fields as a real run.
    std::vector<std::string> pairs;
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const auto& date : dates) {
        pairs.push_back(fmt::format("{}={}", date.field, date.date));
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["field"] = date.field;
        entry["date"] = date.date;
        fields.push_back(std::move(entry));
    }
    // The same joined pairs feed both the dry-run line and the status line, so both list the
    // fields in the same order.
    const auto joined = fmt::format("{}", fmt::join(pairs, ", "));
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    own["fields"] = std::move(fields);
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would set {} on {}.", joined, args.issue_id),
                  .status = fmt::format("Scheduled {} ({}).", args.issue_id, joined)},
           action_envelope("issue", args.issue_id, "schedule", std::move(own)));
}

}  // namespace qlt::commands::issue::schedule
