/*
 * Moves one or more issues into a sprint of a board. The board is resolved first because finding
 * the current sprint needs it; the sprint then comes from --sprint, the configured default or the
 * board's current sprint. Under a dry run nothing is sent, and the report carries a sprint-set
 * envelope with the board and the sprint.
 */
#include "commands/issue/sprint_set.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "commands/sprint/sprint.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_client/sprint_resolution.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::sprint_set {

std::string resolve_sprint(const quillet_client::Client& client, const quillet_config::Config& config,
                           std::string_view board, const std::optional<std::string>& sprint,
                           const Context& context) {
    if (sprint && !quillet_client::text::is_blank(*sprint)) {
        return *sprint;
    }
    // The configured default is taken without checking that it exists on the resolved board.
    if (!config.default_sprint.empty()) {
        return config.default_sprint;
    }
    const auto sprints = quillet_client::with_context(
        "list sprints", [&] { return quillet_client::api::list_sprints(client, board); });
    // Which sprint counts as current is decided against context.now(), so the answer depends on
    // the clock that the context supplies.
    const auto* current = quillet_client::sprint_resolution::determine_current_sprint_now(sprints, context.now());
    if (current == nullptr) {
        throw quillet_client::Error(fmt::format(
            "could not determine current sprint for board '{}' (no sprints found); pass --sprint <name>", board));
    }
    return current->name;
}

void run(const quillet_config::Config& config, const cli::IssueSprintSetArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto board = sprint::resolve_board(config, args.board);
    const auto sprint = resolve_sprint(client, config, board, args.sprint, context);
    // Used only in the messages: ids A-1 and A-2 become "A-1, A-2", while the envelope gets the
    // list itself.
    const auto ids = fmt::format("{}", fmt::join(args.issue_ids, ", "));
    if (!runtime::is_dry_run()) {
        quillet_client::with_context("apply sprint to issues", [&] {
            quillet_client::api::set_issues_sprint(client, args.issue_ids, board, sprint);
        });
    }
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    own["board"] = board;
    own["sprint"] = sprint;
    // Sanitized copies are for the human texts only; the envelope keeps the board and the sprint
    // as resolved.
    const auto shown_sprint = quillet_client::text::sanitize(sprint);
    const auto shown_board = quillet_client::text::sanitize(board);
    report(context.io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would move {} to sprint {} on board {}.", ids, shown_sprint, shown_board),
                  .status = fmt::format("Sprint updated for {} -> {} ({}).", ids, shown_sprint, shown_board)},
           action_envelope("issues", args.issue_ids, "sprint-set", std::move(own)));
}

}  // namespace qlt::commands::issue::sprint_set
