/*
 * Dispatches the issue command group. run loads the active configuration once, then visits the
 * parsed sub-command variant. It passes that configuration, the sub-command's arguments and the
 * shared context to the matching handler. Sprint commands form a nested variant that is visited a
 * second time. The tag and attachment handlers receive their whole sub-command, while link and
 * unlink share one handler, told apart by LinkAction.
 */
#include <fmt/format.h>

#include <variant>

#include "commands/issue/apply.hpp"
#include "commands/issue/attachment.hpp"
#include "commands/issue/comment.hpp"
#include "commands/issue/create.hpp"
#include "commands/issue/daily_sync.hpp"
#include "commands/issue/delete.hpp"
#include "commands/issue/get_field.hpp"
#include "commands/issue/history.hpp"
#include "commands/issue/inspect.hpp"
#include "commands/issue/issue.hpp"
#include "commands/issue/link.hpp"
#include "commands/issue/schedule.hpp"
#include "commands/issue/set_estimation.hpp"
#include "commands/issue/set_field.hpp"
#include "commands/issue/set_state.hpp"
#include "commands/issue/sprint_set.hpp"
#include "commands/issue/sprint_show.hpp"
#include "commands/issue/tag.hpp"
#include "commands/issue/timeline.hpp"
#include "commands/issue/update.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue {

void run(const cli::IssueCommands& command, const Context& context) {
    // Loading happens before dispatch, so every sub-command, including the read-only ones, needs a
    // loadable configuration.
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    // Only the first element of the returned pair is used. The reference stays valid while active
    // lives, which covers the whole visit.
    const quillet_config::Config& config = active.first;
    using C = cli::IssueCommands;
    using Sprint = cli::IssueSprintCommands;
    // std::visit calls the lambda whose parameter matches the alternative held in command.command.
    // Each lambda forwards only c.args or c.command, so no handler sees the variant itself.
    std::visit(Overloaded{
                   [&](const C::Create& c) { create::run(config, c.args, context); },
                   [&](const C::Update& c) { update::run(config, c.args, context); },
                   [&](const C::Delete& c) { delete_cmd::run(config, c.args, context); },
                   [&](const C::Comment& c) { comment::run(config, c.args, context); },
                   [&](const C::Inspect& c) { inspect::run(config, c.args, context); },
                   [&](const C::History& c) { history::run(config, c.args, context); },
                   [&](const C::Sprint& c) {
                       // Sprint holds its own variant in c.command.command, which is visited the
                       // same way to choose between show and set.
                       std::visit(Overloaded{
                                      [&](const Sprint::Show& s) { sprint_show::run(config, s.args, context); },
                                      [&](const Sprint::Set& s) { sprint_set::run(config, s.args, context); },
                                  },
                                  c.command.command);
                   },
                   [&](const C::Tag& c) { tag::run(config, c.command, context); },
                   [&](const C::Link& c) { link::run_link_inner(config, c.args, link::LinkAction::link, context); },
                   [&](const C::Unlink& c) {
                       // Unlink reuses the link handler; LinkAction::unlink makes it build a
                       // "remove" command.
                       link::run_link_inner(config, c.args, link::LinkAction::unlink, context);
                   },
                   [&](const C::Attachment& c) { attachment::run(config, c.command, context); },
                   [&](const C::Apply& c) { apply::run(config, c.args, context); },
                   [&](const C::GetField& c) { get_field::run(config, c.args, context); },
                   [&](const C::SetField& c) { set_field::run(config, c.args, context); },
                   [&](const C::SetState& c) { set_state::run(config, c.args, context); },
                   [&](const C::SetEstimation& c) { set_estimation::run(config, c.args, context); },
                   [&](const C::DailySync& c) { daily_sync::run(config, c.args, context); },
                   [&](const C::Timeline& c) { timeline::run(config, c.args, context); },
                   [&](const C::Schedule& c) { schedule::run(config, c.args, context); },
               },
               command.command);
}

}  // namespace qlt::commands::issue
