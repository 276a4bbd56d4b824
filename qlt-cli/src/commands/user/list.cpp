/*
 * Lists the tracker users matching the query, at most args.top of them. Under --json the whole
 * result prints as JSON, even when empty; otherwise there is a message for no match, or a table
 * with one row per user.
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

void list(const quillet_config::Config& config, const cli::UserListArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto users = quillet_client::with_context(
        "list users", [&] { return quillet_client::api::list_users(client, args.query, args.top); });
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(users));
        return;
    }
    // Checked after the JSON branch, so --json prints an empty array rather than this message.
    if (users.empty()) {
        context.io.out() << "No users matched.\n";
        return;
    }
    // Three columns filled in order from each user's login, full name and email.
    presentation::Table table({"LOGIN", "FULL NAME", "EMAIL"});
    for (const auto& user : users) {
        table.add_row({user.login, user.fullName, user.email});
    }
    presentation::print_table(context.io, table);
}

}  // namespace qlt::commands::user
