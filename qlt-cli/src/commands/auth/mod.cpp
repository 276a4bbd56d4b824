/*
 * Dispatches an auth sub-command by visiting the parsed variant and calling the matching command's
 * run with its args and the shared context.
 */
#include <variant>

#include "commands/auth/auth.hpp"
#include "commands/auth/verify.hpp"
#include "commands/toolkit/overloaded.hpp"

namespace qlt::commands::auth {

void run(const cli::AuthCommands& command, const Context& context) {
    using C = cli::AuthCommands;
    // std::visit needs a handler for each alternative, so a new variant member without a lambda
    // here fails to compile.
    std::visit(Overloaded{
                   [&](const C::Login& login) { login::run(login.args, context); },
                   [&](const C::List& list) { list::run(list.args, context); },
                   [&](const C::Use& use) { use_cmd::run(use.args, context); },
                   [&](const C::Logout& logout) { logout::run(logout.args, context); },
                   [&](const C::Verify& verify) { verify::run(verify.args, context); },
               },
               command.command);
}

}  // namespace qlt::commands::auth
