#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct WorkItemFull;
}

// Tracker commands, comments and work items. Failures throw ApiError.
namespace quillet_client::api {

using models::WorkItemFull;

void apply_command(const Client& client, std::string_view command, const std::vector<std::string>& issue_ids);
void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id);
void add_comment(const Client& client, std::string_view issue_id, std::string_view text);
// Invalid "minutes must be positive" for 0, then "description is required" for "".
void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description);
// Every work item of the issue, in the tracker's order.
[[nodiscard]] std::vector<WorkItemFull> list_work_items(const Client& client, std::string_view issue_id);
void delete_work_item(const Client& client, std::string_view issue_id, std::string_view work_id);

// The outcome of the missing-work check.
struct WorkCheck {
    std::size_t assigned = 0;            // issues assigned to the current user
    std::vector<std::string> missing;    // "{idReadable}: {summary}" of the issues without work in the window
    std::vector<std::string> unchecked;  // ids of the issues whose work items could not be read
    std::exception_ptr last_failure;     // why the last of those could not be read
};
// Which issues assigned to the current user have no work item dated in [since_ms, until_ms),
// in the tracker's order. An issue whose work items cannot be read is logged, left out of
// `missing` and named in `unchecked`; only the read of the assigned issues fails the call.
[[nodiscard]] WorkCheck check_work(const Client& client, std::int64_t since_ms, std::int64_t until_ms);

}  // namespace quillet_client::api
