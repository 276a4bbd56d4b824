/*
 * Reads user records with a fixed field projection, plus project lookups built on the full project
 * list. get_project fetches every project and picks the one whose short name matches, and
 * resolve_project_id returns only that project's id.
 */
#include <algorithm>

#include <fmt/format.h>

#include "api/support.hpp"
#include "quillet_client/api/users_projects.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/models/project.hpp"

namespace quillet_client::api {

namespace {

constexpr std::string_view user_fields = "id,login,fullName,email,banned";

}  // namespace

User get_user_me(const Client& client) {
    return detail::get<User>(client, fmt::format("/api/users/me?fields={}", user_fields));
}

std::vector<User> list_users(const Client& client, const std::optional<std::string>& query, std::uint32_t top) {
    auto path = fmt::format("/api/users?fields={}&$top={}", user_fields, top);
    if (query && !query->empty()) {
        path += "&query=" + encode_component(*query);
    }
    return detail::get<std::vector<User>>(client, path);
}

User get_user(const Client& client, std::string_view login) {
    // The login is percent-encoded into the path.
    return detail::get<User>(client, fmt::format("/api/users/{}?fields={}", encode_component(login), user_fields));
}

std::vector<Project> list_projects(const Client& client) {
    return detail::get<std::vector<Project>>(client, fmt::format("/api/admin/projects?fields={}", PROJECT_FIELDS));
}

// Each call fetches the whole project list. The match is exact and case-sensitive, the first match
// wins, and no match raises invalid naming the short name.
Project get_project(const Client& client, std::string_view short_name) {
    auto projects = list_projects(client);
    const auto found = std::find_if(projects.begin(), projects.end(), [short_name](const Project& project) {
        return project.shortName == short_name;
    });
    if (found == projects.end()) {
        raise(ApiError::invalid(fmt::format("project '{}' not found", short_name)));
    }
    return std::move(*found);
}

std::string resolve_project_id(const Client& client, std::string_view short_name) {
    return get_project(client, short_name).id;
}

}  // namespace quillet_client::api
