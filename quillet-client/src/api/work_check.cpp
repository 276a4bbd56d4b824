/*
 * Finds issues assigned to the current user that have no work item in a time window. check_work
 * lists issues matching for:me, reads every work item date of each one, and tests the dates
 * against the window. Issues without a match go to missing as "ID: summary". An issue whose items
 * cannot be read is logged and listed in unchecked, and the loop moves on to the rest.
 */
#include <algorithm>

#include <fmt/format.h>

#include "api/support.hpp"
#include "api/work_check_records.hpp"
#include "api/work_items_path.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/work_check.hpp"
#include "quillet_client/log.hpp"

namespace quillet_client::api {

namespace {

constexpr std::string_view log_target = "quillet_client::api";

// Whether one issue has a work item in the window; throws ApiError when they cannot be read.
[[nodiscard]] bool has_work_in(const Client& client, std::string_view issue_id, std::int64_t since_ms,
                               std::int64_t until_ms) {
    const auto items = read_all<WorkItemDateOnly>(client, work_items_path(issue_id) + "?fields=date");
    return std::any_of(items.begin(), items.end(), [&](const WorkItemDateOnly& item) {
        // The window is half-open. With since 1000 and until 2000, an item dated 1000 counts and
        // one dated 2000 does not.
        return since_ms <= item.date && item.date < until_ms;
    });
}

}  // namespace

WorkCheck check_work(const Client& client, std::int64_t since_ms, std::int64_t until_ms) {
    const auto issues =
        read_all<AssignedIssue>(client, "/api/issues?fields=idReadable,summary,updated&query=for:me");
    WorkCheck check;
    check.assigned = issues.size();
    for (const auto& issue : issues) {
        try {
            if (!has_work_in(client, issue.idReadable, since_ms, until_ms)) {
                check.missing.push_back(fmt::format("{}: {}", issue.idReadable, issue.summary));
            }
        } catch (const ApiError& error) {
            log::emit(log_target, log::Level::warn, "could not fetch work items for issue; skipping",
                      {log::display_field("issue", issue.idReadable), log::display_field("error", error.what())});
            check.unchecked.push_back(issue.idReadable);
            // Each failure overwrites the previous one, so only the most recent failure is kept.
            check.last_failure = std::current_exception();
        }
    }
    return check;
}

}  // namespace quillet_client::api
