/*
 * Runs a `qlt work` sub-command. It loads the active configuration once, from the context's path
 * and instance, then lets std::visit pick the run of the alternative held.
 */
#include <variant>

#include "commands/work/work.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::work {

void run(const cli::WorkCommands& command, const Context& context) {
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    // Only the first of the pair is used; `active` lives until this returns, so the reference
    // stays valid.
    const quillet_config::Config& config = active.first;
    using C = cli::WorkCommands;
    // Overloaded must cover every alternative of the variant, or this does not compile.
    std::visit(Overloaded{
                   [&](const C::Add& sub) { add::run(config, sub.args, context); },
                   [&](const C::Check& sub) { check::run(config, sub.args, context); },
                   [&](const C::List& sub) { list::run(config, sub.args, context); },
                   [&](const C::Delete& sub) { delete_cmd::run(config, sub.args, context); },
               },
               command.command);
}

}  // namespace qlt::commands::work
