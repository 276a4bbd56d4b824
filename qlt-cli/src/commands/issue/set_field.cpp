/*
 * Sets one custom field of an issue and reports the change. It checks the joined value and the
 * field name, skips the remote update under a dry run, and then reports with both the dry-run and
 * the status text plus a set-field envelope holding the field and the value.
 */
#include "commands/issue/set_field.hpp"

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

namespace qlt::commands::issue::set_field {

void run(const quillet_config::Config& config, const cli::IssueSetFieldArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto value = join_words(args.value);
    // The value is checked before the field name, so with both blank the error is "value is
    // required". The client is built before either check, so a configuration failure surfaces
    // first.
    if (quillet_client::text::is_blank(value)) {
        throw quillet_client::Error("value is required");
    }
    if (quillet_client::text::is_blank(args.field)) {
        throw quillet_client::Error("field name is required");
    }
    if (!runtime::is_dry_run()) {
        quillet_client::with_context(fmt::format("set {} on {}", args.field, args.issue_id), [&] {
            quillet_client::api::update_enum_field(client, args.issue_id, args.field, value);
        });
    }
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    own["field"] = args.field;
    own["value"] = value;
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would set {} on {} to {}.", args.field, args.issue_id, value),
                  .status = fmt::format("{} updated for {} -> {}.", args.field, args.issue_id, value)},
           action_envelope("issue", args.issue_id, "set-field", std::move(own)));
}

}  // namespace qlt::commands::issue::set_field
