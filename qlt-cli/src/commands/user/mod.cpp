#include <variant>

#include "commands/user/user.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::user {

void print_user_line(Io& io, const quillet_client::models::User& user) {
    if (user.fullName.empty()) {
        io.out() << user.login << '\n';
    } else {
        io.out() << user.login << " (" << user.fullName << ")\n";
    }
}

void run(const cli::UserCommands& command, const Context& context) {
    const auto [config, source] = quillet_config::Config::load_active(context.config_path, context.instance);
    const auto client = config.client();
    using C = cli::UserCommands;
    if (const auto* me_command = std::get_if<C::Me>(&command.command)) {
        me(client, me_command->args, context.io);
    } else if (const auto* list_command = std::get_if<C::List>(&command.command)) {
        list(client, list_command->args, context.io);
    } else if (const auto* show_command = std::get_if<C::Show>(&command.command)) {
        show(client, show_command->args, context.io);
    }
}

}  // namespace qlt::commands::user
