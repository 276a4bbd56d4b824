#include <variant>

#include "commands/auth/auth.hpp"
#include "commands/auth/verify.hpp"

namespace qlt::commands::auth {

void run(const cli::AuthCommands& command, const Context& context) {
    using C = cli::AuthCommands;
    if (const auto* login = std::get_if<C::Login>(&command.command)) {
        login::run(login->args, context);
    } else if (const auto* list = std::get_if<C::List>(&command.command)) {
        list::run(list->args, context);
    } else if (const auto* use = std::get_if<C::Use>(&command.command)) {
        use_cmd::run(use->args, context);
    } else if (const auto* logout = std::get_if<C::Logout>(&command.command)) {
        logout::run(logout->args, context);
    } else {
        verify::run(std::get<C::Verify>(command.command).args, context);
    }
}

}  // namespace qlt::commands::auth
