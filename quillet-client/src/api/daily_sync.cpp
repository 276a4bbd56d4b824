/*
 * Applies up to three updates to one issue in a fixed order: a work item, then a comment, then a
 * state change. Each update that succeeds adds a line to the returned list. The first ApiError
 * raises DailySyncFailure carrying the lines done so far together with that error. Input checks
 * fail with an empty list before any request is made.
 */
#include "quillet_client/api/daily_sync.hpp"

#include <fmt/format.h>

#include "quillet_client/api/comments.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/api/work_items.hpp"

namespace quillet_client::api {

namespace {

[[noreturn]] void fail(std::vector<std::string> completed, const ApiError& error) {
    raise(DailySyncFailure(std::move(completed), error));
}

// Runs one step; its ApiError ends the sync with the steps done so far.
template <class Step>
void run_step(std::vector<std::string>& completed, std::string done, Step&& step) {
    // The label is added only after the step returns, so a failing step is never listed as
    // completed.
    try {
        step();
    } catch (const ApiError& error) {
        fail(std::move(completed), error);
    }
    completed.push_back(std::move(done));
}

}  // namespace

std::vector<std::string> daily_sync(const Client& client, std::string_view issue_id, const DailySync& sync) {
    // At least one of minutes, comment or state must be set; otherwise nothing is sent.
    if (sync.minutes == 0 && sync.comment.empty() && sync.state.empty()) {
        fail({}, ApiError::invalid("nothing to do: provide --minutes, --comment, or --state"));
    }
    std::vector<std::string> completed;
    if (sync.minutes != 0) {
        // The work text falls back to the comment. For example, with minutes 30, no work text and
        // comment "fixed", the work item's text is "fixed", and the comment is then also added as
        // its own step.
        const auto& text = sync.work.empty() ? sync.comment : sync.work;
        if (text.empty()) {
            fail({}, ApiError::invalid("work log requires --work or --comment when --minutes is set"));
        }
        run_step(completed, fmt::format("logged {} minutes", sync.minutes),
                 [&] { add_work_item(client, issue_id, sync.minutes, text); });
    }
    if (!sync.comment.empty()) {
        run_step(completed, "added comment", [&] { add_comment(client, issue_id, sync.comment); });
    }
    if (!sync.state.empty()) {
        run_step(completed, fmt::format("set state to {}", sync.state),
                 [&] { update_state(client, issue_id, sync.state); });
    }
    return completed;
}

}  // namespace quillet_client::api
