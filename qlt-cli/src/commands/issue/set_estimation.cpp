/*
 * Sets an issue's estimation to a number of minutes and reports the result, writing nothing in a
 * dry run.
 */
#include "commands/issue/set_estimation.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::set_estimation {

void run(const quillet_config::Config& config, const cli::IssueSetEstimationArgs& args, const Context& context) {
    // Zero is refused before the client is built, so the check also holds in a dry run.
    if (args.minutes == 0) {
        throw quillet_client::Error("minutes must be a positive integer");
    }
    const auto client = config.client(context.client_options);
    if (!runtime::is_dry_run()) {
        // The minutes value goes to update_estimation unchanged. The report below prints the same
        // number whether or not the write happened.
        quillet_client::with_context("update estimation", [&] {
            quillet_client::api::update_estimation(client, args.issue_id, args.minutes);
        });
    }
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    // The JSON envelope records the number under "minutes", with the action "set-estimation".
    own["minutes"] = args.minutes;
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would set estimation of {} to {} minutes.", args.issue_id, args.minutes),
                  .status = fmt::format("Estimation updated for {} -> {} minutes.", args.issue_id, args.minutes)},
           action_envelope("issue", args.issue_id, "set-estimation", std::move(own)));
}

}  // namespace qlt::commands::issue::set_estimation
