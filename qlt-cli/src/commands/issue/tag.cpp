/*
 * Adds or removes one issue tag by sending a tracker command. run dispatches the parsed subcommand
 * to add or remove. Each of these fills a Change with the command text, the envelope action and
 * both messages, and apply then performs and reports the change the same way for both.
 */
#include "commands/issue/tag.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/tracker_commands.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::tag {

namespace {

// Holds everything that differs between adding and removing; apply needs nothing else to tell them
// apart.
struct Change {
    std::string command;
    std::string action;
    std::string dry_run;
    std::string status;
};

void apply(const quillet_config::Config& config, std::string_view issue_id, std::string_view tag, bool json,
           const Change& change, const Context& context) {
    const auto client = config.client(context.client_options);
    // The client is still built under a dry run, so a bad configuration fails even when nothing
    // would be sent.
    if (!runtime::is_dry_run()) {
        quillet_client::with_context(fmt::format("apply `{}` to {}", change.command, issue_id), [&] {
            quillet_client::api::apply_command_one(client, change.command, issue_id);
        });
    }
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    // The envelope records the tag as given, for both actions.
    own["tag"] = tag;
    report(context.io, Report{.json = json, .dry_run = change.dry_run, .status = change.status},
           action_envelope("issue", issue_id, change.action, std::move(own)));
}

}  // namespace

void run(const quillet_config::Config& config, const cli::IssueTagCommands& command, const Context& context) {
    using C = cli::IssueTagCommands;
    std::visit(Overloaded{
                   [&](const C::Add& c) { add(config, c.args, context); },
                   [&](const C::Remove& c) { remove(config, c.args, context); },
               },
               command.command);
}

void add(const quillet_config::Config& config, const cli::IssueTagAddArgs& args, const Context& context) {
    // The tag is placed into the command text as typed: tag "urgent" on X-1 sends "tag urgent",
    // and a tag containing spaces goes into the command with its spaces.
    apply(config, args.issue_id, args.tag, args.json,
          {fmt::format("tag {}", args.tag), "tag-add", fmt::format("would tag {} with `{}`.", args.issue_id, args.tag),
           fmt::format("Tagged {} with `{}`.", args.issue_id, args.tag)},
          context);
}

void remove(const quillet_config::Config& config, const cli::IssueTagRemoveArgs& args, const Context& context) {
    apply(config, args.issue_id, args.tag, args.json,
          {fmt::format("remove tag {}", args.tag), "tag-remove",
           fmt::format("would remove tag `{}` from {}.", args.tag, args.issue_id),
           fmt::format("Removed `{}` from {}.", args.tag, args.issue_id)},
          context);
}

}  // namespace qlt::commands::issue::tag
