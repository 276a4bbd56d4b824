#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct WorkItemFull;
}

// The work items of an issue. Failures throw ApiError.
namespace quillet_client::api {

using models::WorkItemFull;

// Invalid "minutes must be positive" for 0, then "description is required" for "".
void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description);
// Every work item of the issue, in the tracker's order.
[[nodiscard]] std::vector<WorkItemFull> list_work_items(const Client& client, std::string_view issue_id);
void delete_work_item(const Client& client, std::string_view issue_id, std::string_view work_id);

}  // namespace quillet_client::api
