#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

// Tracker commands ("tag x", "state Open") applied to issues. Failures throw ApiError.
namespace quillet_client::api {

void apply_command(const Client& client, std::string_view command, const std::vector<std::string>& issue_ids);
void apply_command_one(const Client& client, std::string_view command, std::string_view issue_id);

}  // namespace quillet_client::api
