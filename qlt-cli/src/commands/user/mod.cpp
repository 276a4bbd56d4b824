/*
 * Dispatches `qlt user` sub-commands and holds the shared one-line user printer. run loads the
 * active configuration once from the context's config path and instance, then std::visit sends the
 * parsed sub-command to me, list or show. print_user_line is what `user me` uses for its plain
 * output.
 */
#include <ostream>
#include <variant>

#include "commands/toolkit/overloaded.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/user/user.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::user {

void print_user_line(Io& io, const quillet_client::models::User& user) {
    const auto who = quillet_client::output::user_display_name(user.login, user.fullName);
    // The display name comes from tracker data, so it is sanitised before it reaches the terminal.
    io.out() << quillet_client::text::sanitize(who) << '\n';
}

void run(const cli::UserCommands& command, const Context& context) {
    // load_active returns a pair; only its first member, the configuration, is used here.
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    using C = cli::UserCommands;
    // Overloaded makes the visit exhaustive: a new UserCommands alternative without an arm here
    // stops compiling.
    std::visit(Overloaded{
                   [&](const C::Me& me_command) { me(config, me_command.args, context); },
                   [&](const C::List& list_command) { list(config, list_command.args, context); },
                   [&](const C::Show& show_command) { show(config, show_command.args, context); },
               },
               command.command);
}

}  // namespace qlt::commands::user
