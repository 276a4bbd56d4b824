/*
 * Dispatches the version group: no subcommand, or Show, prints "qlt " and the banner, while Check
 * and Update go to their own run functions with the same context.
 */
#include "commands/version/version.hpp"

#include <ostream>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "qlt/cli/banner.hpp"

namespace qlt::commands::version {

void show(const Context& context) { context.io.out() << "qlt " << cli::version_banner() << '\n'; }

void run(const std::optional<cli::VersionCommands>& command, const Context& context) {
    if (!command) {
        show(context);
        return;
    }
    std::visit(Overloaded{
                   [&](const cli::VersionCommands::Show&) { show(context); },
                   [&](const cli::VersionCommands::Check&) { check::run(context); },
                   [&](const cli::VersionCommands::Update& update) { update::run(update.args, context); },
               },
               command->command);
}

}  // namespace qlt::commands::version
