#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "json_members.hpp"
#include "quillet_client/api/users_projects.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/models/project.hpp"

namespace quillet_client::api {

namespace {

using Json = nlohmann::ordered_json;

using json_members::member;

// The string member `key`, or the empty text.
std::string text_member(const Json& value, const char* key) {
    const std::string* text = json_members::string_member(value, key);
    return text ? *text : std::string{};
}

const Json* processors_array(const Json& reply) {
    const Json* plugins = member(reply, "plugins");
    const Json* settings = plugins ? member(*plugins, "vcsIntegrationSettings") : nullptr;
    const Json* processors = settings ? member(*settings, "processors") : nullptr;
    return processors && processors->is_array() ? processors : nullptr;
}

}  // namespace

VcsProcessor parse_vcs_processor(const Json& value) {
    VcsProcessor processor;
    processor.id = text_member(value, "id");
    processor.type = text_member(value, "$type");
    const Json* enabled = member(value, "enabled");
    processor.enabled = enabled && enabled->is_boolean() && enabled->get<bool>();
    processor.path = text_member(value, "path");
    processor.branchSpecification = text_member(value, "branchSpecification");
    processor.committers = text_member(value, "committers");
    if (const Json* server = member(value, "server")) {
        processor.serverUrl = text_member(*server, "url");
        processor.serverId = text_member(*server, "id");
    }
    return processor;
}

std::vector<VcsProcessor> list_project_vcs_processors(const Client& client, std::string_view short_name) {
    const auto project = get_project(client, short_name);
    const auto projection = fmt::format("plugins(vcsIntegrationSettings(processors({})))", VCS_PROCESSOR_FIELDS);
    const auto reply = detail::get<Json>(
        client, fmt::format("/api/admin/projects/{}?fields={}", encode_component(project.id), projection));
    std::vector<VcsProcessor> processors;
    if (const Json* elements = processors_array(reply)) {
        for (const auto& element : *elements) {
            processors.push_back(parse_vcs_processor(element));
        }
    }
    return processors;
}

VcsProcessor get_project_vcs_processor(const Client& client, std::string_view short_name,
                                       std::string_view processor_id) {
    auto processors = list_project_vcs_processors(client, short_name);
    const auto found = std::find_if(processors.begin(), processors.end(), [processor_id](const VcsProcessor& p) {
        return p.id == processor_id;
    });
    if (found == processors.end()) {
        raise(ApiError::invalid(
            fmt::format("VCS processor '{}' not found on project '{}'", processor_id, short_name)));
    }
    return std::move(*found);
}

}  // namespace quillet_client::api
