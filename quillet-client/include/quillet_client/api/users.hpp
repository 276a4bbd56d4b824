#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
enum class Reading;
}

namespace quillet_client::models {
struct User;
}

// Users of the tracker. Failures throw ApiError.
namespace quillet_client::api {

using models::User;

[[nodiscard]] User get_user_me(const Client& client);
// As a token check, an answer from another origin than the base URL's fails.
[[nodiscard]] User get_user_me(const Client& client, Reading reading);
// Up to `top` users; the query is sent only when present and not empty.
[[nodiscard]] std::vector<User> list_users(const Client& client, const std::optional<std::string>& query,
                                           std::uint32_t top);
[[nodiscard]] User get_user(const Client& client, std::string_view login);

}  // namespace quillet_client::api
