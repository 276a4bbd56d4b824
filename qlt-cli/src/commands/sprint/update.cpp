/*
 * Changes a sprint's name and dates on a resolved board, or, under --dry-run, only reports what
 * would change. The board and both date options are resolved before any branch, so a bad --start
 * or --finish fails before the tracker is written. In both paths the call runs inside
 * with_context("update sprint"), so its errors carry that step, and the result goes to the shared
 * sprint emitters with the --json flag.
 */
#include "commands/sprint/sprint.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/agile.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::sprint::update {

void run(const quillet_config::Config& config, const cli::SprintUpdateArgs& args, const Context& context) {
    namespace api = quillet_client::api;
    const auto client = config.client(context.client_options);
    const auto board = resolve_board(config, args.board);
    const auto start = parse_date_option("--start", args.start);
    const auto finish = parse_date_option("--finish", args.finish);
    // The dry-run branch builds the planned write with plan_update_sprint and hands it to
    // emit_sprint_dry_run under the "sprint-update" action; it returns before update_sprint is
    // called.
    if (runtime::is_dry_run()) {
        const auto write = quillet_client::with_context("update sprint", [&] {
            return api::plan_update_sprint(client, board, args.sprint, args.name, start, finish);
        });
        emit_sprint_dry_run(context.io, board, "sprint-update", write, args.json);
        return;
    }
    const auto sprint = quillet_client::with_context(
        "update sprint", [&] { return api::update_sprint(client, board, args.sprint, args.name, start, finish); });
    // The sprint the tracker returns, not the arguments, is what gets reported as "Updated".
    emit_sprint_result(context.io, sprint, board, args.json, "Updated");
}

}  // namespace qlt::commands::sprint::update
