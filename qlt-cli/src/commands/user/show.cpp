/*
 * Fetches one user by login and prints it as JSON or as a fixed block of aligned fields. The login
 * goes into the error step, and every text field from the tracker is sanitised before printing.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/user/user.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/users.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::user {

using quillet_client::text::sanitize;

void show(const quillet_config::Config& config, const cli::UserShowArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The step reads "get user <login>" with the login as typed on the command line.
    const auto user = quillet_client::with_context(fmt::format("get user {}", args.login), [&] {
        return quillet_client::api::get_user(client, args.login);
    });
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(user));
        return;
    }
    // The labels are padded to one width so the values line up; banned is a bool, which fmt prints
    // as true or false, and needs no sanitising.
    context.io.out() << fmt::format("login:     {}\nfull name: {}\nemail:     {}\nbanned:    {}\nid:        {}\n",
                            sanitize(user.login), sanitize(user.fullName), sanitize(user.email), user.banned,
                            sanitize(user.id));
}

}  // namespace qlt::commands::user
