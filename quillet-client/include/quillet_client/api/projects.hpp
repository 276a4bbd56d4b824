#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct BundleValue;
struct Project;
}  // namespace quillet_client::models

// Projects and their State values. Failures throw ApiError.
namespace quillet_client::api {

using models::BundleValue;
using models::Project;

inline constexpr std::string_view PROJECT_FIELDS =
    "id,shortName,name,description,archived,leader(id,login,fullName,email,banned)";

[[nodiscard]] std::vector<Project> list_projects(const Client& client);
// Invalid "project '{}' not found" when no project has exactly that short name.
[[nodiscard]] std::string resolve_project_id(const Client& client, std::string_view short_name);
[[nodiscard]] Project get_project(const Client& client, std::string_view short_name);

// The values of the project's "State" field, in the tracker's order; empty when it has none.
// Invalid "decode state value: ..." when a value does not read as a BundleValue.
[[nodiscard]] std::vector<BundleValue> list_project_states(const Client& client, std::string_view short_name);

}  // namespace quillet_client::api
