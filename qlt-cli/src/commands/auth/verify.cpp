/*
 * Checks the active configuration's token by asking the tracker for the current user. It reports
 * the user and where the configuration came from, as a status line or a JSON object.
 */
#include "commands/auth/verify.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "quillet_client/api/users.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/url.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::auth::verify {

void run(const cli::AuthVerifyArgs& args, const Context& context) {
    // load_active resolves --config and --instance; source names where the configuration was found
    // and labels both outputs.
    const auto [config, source] = quillet_config::Config::load_active(context.config_path, context.instance);
    const auto client = config.client(context.client_options);
    // A failed check propagates as an error with this context, so "ok" is only ever written as
    // true.
    const auto user = quillet_client::with_context("verify token against /api/users/me",
                                                   [&] {
                                                       return quillet_client::api::get_user_me(
                                                           client, quillet_client::Reading::token_check);
                                                   });
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["ok"] = true;
    result["instance"] = source.label();
    // The JSON result carries the whole user record, while the status line shows only the
    // sanitized display name.
    result["user"] = quillet_client::to_json(user);
    const auto who = quillet_client::output::user_display_name(user.login, user.fullName);
    report(context.io,
           status_line(fmt::format("OK: authenticated as {} on {} ({}).", quillet_client::text::sanitize(who),
                                   quillet_client::url::for_display(config.url), source.label()),
                       args.json),
           result);
}

}  // namespace qlt::commands::auth::verify
