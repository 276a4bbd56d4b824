/*
 * Reads user records with one fixed field projection: the current user, a filtered and capped
 * list, or one user by login.
 */
#include <fmt/format.h>

#include "api/support.hpp"
#include "quillet_client/api/users.hpp"
#include "quillet_client/models/issue.hpp"

namespace quillet_client::api {

namespace {

constexpr std::string_view user_fields = "id,login,fullName,email,banned";

}  // namespace

// The one-argument form reads with Reading::data.
User get_user_me(const Client& client) { return get_user_me(client, Reading::data); }

User get_user_me(const Client& client, Reading reading) {
    return detail::get<User>(client, fmt::format("/api/users/me?fields={}", user_fields), reading);
}

std::vector<User> list_users(const Client& client, const std::optional<std::string>& query, std::uint32_t top) {
    auto path = fmt::format("/api/users?fields={}&$top={}", user_fields, top);
    // An empty query is treated like no query; only non-empty text is encoded and appended.
    if (query && !query->empty()) {
        path += "&query=" + encode_component(*query);
    }
    return detail::get<std::vector<User>>(client, path);
}

User get_user(const Client& client, std::string_view login) {
    // path_segment raises invalid for an empty, "." or ".." login before any request.
    return detail::get<User>(client, fmt::format("/api/users/{}?fields={}", path_segment(login), user_fields));
}

}  // namespace quillet_client::api
