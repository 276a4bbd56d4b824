/*
 * Fetches the user the client is signed in as and prints it either as JSON or as one display line
 * through print_user_line.
 */
#include "commands/user/user.hpp"

#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/users.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::user {

void me(const quillet_config::Config& config, const cli::UserMeArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto user =
        quillet_client::with_context("fetch /users/me", [&] { return quillet_client::api::get_user_me(client); });
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(user));
    } else {
        print_user_line(context.io, user);
    }
}

}  // namespace qlt::commands::user
