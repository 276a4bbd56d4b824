/*
 * Runs a daily sync on one issue: logged time, a comment and a state change, each only when given.
 * A real run hands them to the client's daily_sync and reports the steps it completed, while a dry
 * run lists the planned steps instead. When a step fails, the steps finished before it are printed
 * first, and then its error is rethrown.
 */
#include "commands/issue/daily_sync.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/daily_sync.hpp"
#include "quillet_client/client.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::daily_sync {

namespace {

using quillet_client::api::DailySync;

// The heading and one "- {}" line per step.
[[nodiscard]] std::string step_lines(std::string heading, const std::vector<std::string>& steps) {
    // Example: heading "H" with steps "a" and "b" gives "H\n- a\n- b"; with no steps, the heading
    // stands alone.
    for (const auto& step : steps) {
        heading += fmt::format("\n- {}", step);
    }
    return heading;
}

// What a dry run lists: every step that was given, unchecked.
[[nodiscard]] std::string planned_steps(std::string_view issue_id, const DailySync& sync) {
    std::vector<std::string> steps;
    // Zero minutes means no time is logged. When the work text is empty, the comment describes the
    // logged time instead.
    if (sync.minutes != 0) {
        steps.push_back(fmt::format("log {} minutes ({})", sync.minutes, sync.work.empty() ? sync.comment : sync.work));
    }
    if (!sync.comment.empty()) {
        steps.push_back(fmt::format("add comment: {}", sync.comment));
    }
    if (!sync.state.empty()) {
        steps.push_back(fmt::format("set state to {}", sync.state));
    }
    return step_lines(fmt::format("would run daily sync for {}:", issue_id), steps);
}

}  // namespace

void run(const quillet_config::Config& config, const cli::IssueDailySyncArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // Absent options become 0 or an empty string, the same values that planned_steps treats as not
    // given.
    const DailySync sync{.minutes = args.minutes.value_or(0),
                         .work = args.work.value_or(""),
                         .comment = args.comment.value_or(""),
                         .state = args.state.value_or("")};
    std::vector<std::string> completed;
    if (!runtime::is_dry_run()) {
        try {
            completed = quillet_client::api::daily_sync(client, args.issue_id, sync);
        } catch (const quillet_client::api::DailySyncFailure& failure) {
            // Nothing is printed when the failure came before any step completed.
            if (!failure.completed().empty()) {
                presentation::print_status(
                    context.io, step_lines(fmt::format("Partial sync for {}:", args.issue_id), failure.completed()));
            }
            throw;  // the failing step's error, without a context of ours
        }
    }
    report(context.io, Report{.dry_run = planned_steps(args.issue_id, sync),
                              .status = step_lines(fmt::format("Daily sync completed for {}.", args.issue_id), completed)});
}

}  // namespace qlt::commands::issue::daily_sync
