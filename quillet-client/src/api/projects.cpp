/*
 * Lists the tracker's projects, finds one by short name by scanning the full list, and lists a
 * project's State values. list_project_states reads the project's custom fields with their bundle
 * values and decodes the values of the first field named exactly "State". A value that fails to
 * decode fails the whole call. A project with no such field gives an empty list.
 */
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "json_members.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/models/project.hpp"

namespace quillet_client::api {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view state_field_fields = "field(name),bundle(values(name,description,isResolved))";

// The `values` array of a project custom field named exactly "State", or null.
const Json* state_values(const Json& field) {
    using json_members::member;
    const Json* name_of = member(field, "field");
    const Json* bundle = member(field, "bundle");
    const std::string* name = name_of ? json_members::string_member(*name_of, "name") : nullptr;
    const Json* values = bundle ? member(*bundle, "values") : nullptr;
    // The name comparison is case-sensitive, and a "values" member that is not an array counts as
    // missing.
    return name && *name == "State" && values && values->is_array() ? values : nullptr;
}

}  // namespace

std::vector<Project> list_projects(const Client& client) {
    return read_all<Project>(client, fmt::format("/api/admin/projects?fields={}", PROJECT_FIELDS));
}

Project get_project(const Client& client, std::string_view short_name) {
    auto projects = list_projects(client);
    // The short name must match exactly, including case. Each lookup reads the whole project list
    // again.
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

std::vector<BundleValue> list_project_states(const Client& client, std::string_view short_name) {
    const auto project = get_project(client, short_name);
    const auto fields = read_all<Json>(
        client, fmt::format("/api/admin/projects/{}/customFields?fields={}", path_segment(project.id),
                            state_field_fields));
    // The first State field found decides the result; any later ones are ignored.
    for (const auto& field : fields) {
        const Json* values = state_values(field);
        if (values == nullptr) {
            continue;
        }
        std::vector<BundleValue> states;
        for (const auto& value : *values) {
            try {
                states.push_back(decode_json_value<BundleValue>(value));
            } catch (const DecodeError& error) {
                // Unlike the per-entry skipping used for issue links, one bad value here fails the
                // whole list.
                raise(ApiError::invalid(fmt::format("decode state value: {}", error.what())));
            }
        }
        return states;
    }
    return {};
}

}  // namespace quillet_client::api
