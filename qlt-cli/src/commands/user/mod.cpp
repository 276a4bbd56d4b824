#include <variant>

#include "commands/user/user.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::user {

namespace {

template <class... Arms>
struct Overloaded : Arms... {
    using Arms::operator()...;
};
template <class... Arms>
Overloaded(Arms...) -> Overloaded<Arms...>;

}  // namespace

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
    std::visit(Overloaded{
                   [&](const C::Me& me_command) { me(client, me_command.args, context.io); },
                   [&](const C::List& list_command) { list(client, list_command.args, context.io); },
                   [&](const C::Show& show_command) { show(client, show_command.args, context.io); },
               },
               command.command);
}

}  // namespace qlt::commands::user
