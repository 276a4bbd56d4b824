#pragma once

#include <string_view>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

// Comments on issues. Failures throw ApiError.
namespace quillet_client::api {

void add_comment(const Client& client, std::string_view issue_id, std::string_view text);

}  // namespace quillet_client::api
