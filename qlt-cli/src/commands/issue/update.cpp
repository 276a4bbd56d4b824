/*
 * Updates an issue's summary, description and tracked fields. The description is read first, and a
 * run with nothing to change is refused. State, priority, type and assignee become one tracker
 * command. A dry run only describes the planned requests; otherwise the top-level update is sent
 * before the command, and a result object is reported.
 */
#include "commands/issue/update.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/input.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/api/tracker_commands.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::update {

namespace {

bool has_any_field(const cli::IssueUpdateArgs& args, const std::optional<std::string>& description) {
    // An option counts when it is given at all, even empty; build_field_command drops empty
    // values, so --state "" passes this check yet adds nothing to the command.
    return description || args.summary || args.state || args.priority || args.issue_type || args.assignee;
}

// "would update {id}", then a line for each request.
std::string dry_run_text(const cli::IssueUpdateArgs& args, bool description, const std::string& command) {
    auto text = fmt::format("would update {}", args.issue_id);
    if (args.summary) {
        text += fmt::format("\n  - POST /api/issues/{} with new summary", args.issue_id);
    }
    if (description) {
        text += fmt::format("\n  - POST /api/issues/{} with new description", args.issue_id);
    }
    // An empty command means no field option had a value, so no command request is listed.
    if (!command.empty()) {
        text += fmt::format("\n  - POST /api/commands with `{}`", command);
    }
    return text;
}

}  // namespace

std::string build_field_command(const cli::IssueUpdateArgs& args) {
    std::vector<std::string> parts;
    const auto add = [&](std::string_view verb, const std::optional<std::string>& value) {
        if (value && !value->empty()) {
            // With state "Open" and assignee "me", the parts are "state Open" and "for me";
            // options that are left out or empty add nothing.
            parts.push_back(fmt::format("{} {}", verb, *value));
        }
    };
    add("state", args.state);
    add("priority", args.priority);
    add("type", args.issue_type);
    add("for", args.assignee);
    return join_words(parts);
}

void run(const quillet_config::Config& config, const cli::IssueUpdateArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // Read before the check, so a description given only through --description-file counts as a
    // change.
    const auto description = read_text_arg(context.io, args.description, args.description_file);
    if (!has_any_field(args, description)) {
        throw quillet_client::Error(
            "no fields to update: pass --summary, --description, --description-file, --state, --priority, --type, or "
            "--assignee");
    }
    const auto command = build_field_command(args);
    if (runtime::is_dry_run()) {
        // A dry run returns here: no request is made and no result object is reported.
        report(context.io, dry_run_line(dry_run_text(args, description.has_value(), command)));
        return;
    }
    if (args.summary || description) {
        // Summary and description go in one request, sent only when either is present; its return
        // value is discarded.
        quillet_client::with_context("update top-level fields", [&] {
            (void)quillet_client::api::update_issue(client, args.issue_id, args.summary, description);
        });
    }
    if (!command.empty()) {
        quillet_client::with_context(fmt::format("apply command `{}`", command), [&] {
            quillet_client::api::apply_command_one(client, command, args.issue_id);
        });
    }
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["id"] = args.issue_id;
    result["command"] = command;
    // These flags record which parts were requested, not what the tracker changed.
    result["summary_updated"] = args.summary.has_value();
    result["description_updated"] = description.has_value();
    report(context.io, status_line(fmt::format("Updated {}.", args.issue_id), args.json), result);
}

}  // namespace qlt::commands::issue::update
