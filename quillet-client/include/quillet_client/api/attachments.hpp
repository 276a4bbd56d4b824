#pragma once

#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct Attachment;
}

// An issue's attachments. Failures throw ApiError.
namespace quillet_client::api {

using models::Attachment;

[[nodiscard]] std::vector<Attachment> list_attachments(const Client& client, std::string_view issue_id);

}  // namespace quillet_client::api
