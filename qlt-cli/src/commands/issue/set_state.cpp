/*
 * Sets an issue's State from the joined words. Blank input is refused, the update is skipped under
 * a dry run, and the report carries both texts and a set-state envelope holding the state.
 */
#include "commands/issue/set_state.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/input.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::set_state {

void run(const quillet_config::Config& config, const cli::IssueSetStateArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto state = join_words(args.state);
    if (quillet_client::text::is_blank(state)) {
        throw quillet_client::Error("state value is required");
    }
    if (!runtime::is_dry_run()) {
        // Unlike set-field, the failure label is the fixed "update state", without the issue id.
        quillet_client::with_context("update state",
                                     [&] { quillet_client::api::update_state(client, args.issue_id, state); });
    }
    // The state goes into the envelope as joined, the same text that the update was sent.
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    own["state"] = state;
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would set state of {} to {}.", args.issue_id, state),
                  .status = fmt::format("State updated for {} -> {}.", args.issue_id, state)},
           action_envelope("issue", args.issue_id, "set-state", std::move(own)));
}

}  // namespace qlt::commands::issue::set_state
