/*
 * Logs minutes of work on an issue. The description words are joined and refused when empty, and a
 * zero minute count is refused too. The work item is then sent unless this is a dry run. The
 * report goes out either way, as JSON, a dry-run line or the status, from the same envelope.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/input.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "commands/work/work.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/work_items.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::work::add {

void run(const quillet_config::Config& config, const cli::WorkAddArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const std::string description = join_words(args.description);
    if (description.empty()) {
        throw quillet_client::Error("description is required");
    }
    // Zero is the only minute count refused here.
    if (args.minutes == 0) {
        throw quillet_client::Error("minutes must be a positive integer");
    }
    if (!runtime::is_dry_run()) {
        quillet_client::with_context("add work item", [&] {
            quillet_client::api::add_work_item(client, args.issue_id, args.minutes, description);
        });
    }
    // ordered_json keeps minutes before description in the JSON output.
    nlohmann::ordered_json own = {{"minutes", args.minutes}, {"description", description}};
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would log {} minutes to {} ({}).", args.minutes, args.issue_id, description),
                  .status = "Work item added successfully."},
           action_envelope("issue", args.issue_id, "work-add", std::move(own)));
}

}  // namespace qlt::commands::work::add
