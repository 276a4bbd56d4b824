#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

// Tracker commands, comments and work items. Failures throw ApiError.
namespace quillet_client::api {

void apply_command(const Client& client, std::string_view command, const std::vector<std::string>& issue_ids);
void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id);
void add_comment(const Client& client, std::string_view issue_id, std::string_view text);
// Invalid "minutes must be positive" for 0, then "description is required" for "".
void add_work_item(const Client& client, std::string_view issue_id, std::uint32_t minutes,
                   std::string_view description);

}  // namespace quillet_client::api
