/*
 * Manages a project's VCS processors through the admin API. Each operation first resolves the
 * project by short name through get_project, which fetches the whole project list. Processors are
 * read from the nested plugins, vcsIntegrationSettings, processors path of the project reply and
 * parsed loosely by parse_vcs_processor. Creation matches the given server URL against the
 * configured VCS servers, ignoring trailing slashes. Update and delete first confirm that the
 * processor appears in the project's listing, then post to or delete at the processor's own path.
 */
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "json_members.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

namespace {

using Json = nlohmann::ordered_json;

using json_members::member;

// The string member `key`, or the empty text.
std::string text_member(const Json& value, const char* key) {
    // A missing key and a non-string value both give the empty text.
    const std::string* text = json_members::string_member(value, key);
    return text ? *text : std::string{};
}

// Any missing level, or a processors value that is not an array, gives null, and the caller then
// lists no processors.
const Json* processors_array(const Json& reply) {
    const Json* plugins = member(reply, "plugins");
    const Json* settings = plugins ? member(*plugins, "vcsIntegrationSettings") : nullptr;
    const Json* processors = settings ? member(*settings, "processors") : nullptr;
    return processors && processors->is_array() ? processors : nullptr;
}

// All trailing slashes are stripped, so "x/", "x//" and "x" compare equal.
std::string_view without_trailing_slashes(std::string_view url) {
    while (url.ends_with('/')) {
        url.remove_suffix(1);
    }
    return url;
}

// The processor segment must already be encoded by path_segment.
std::string processor_path(std::string_view project_id, std::string_view processor_segment) {
    return fmt::format("{}/{}", vcs_processors_path(project_id), processor_segment);
}

VcsProcessor post_processor(const Client& client, const std::string& path, const Json& body) {
    // The fields query asks for the reply in the same projection used for listing, so it parses
    // the same way.
    const auto reply = detail::via_client(
        [&] { return client.post_json<Json>(fmt::format("{}?fields={}", path, VCS_PROCESSOR_FIELDS), body); });
    return parse_vcs_processor(reply);
}

}  // namespace

VcsProcessor parse_vcs_processor(const Json& value) {
    VcsProcessor processor;
    processor.id = text_member(value, "id");
    processor.type = text_member(value, "$type");
    const Json* enabled = member(value, "enabled");
    // Only a JSON true enables the processor; an absent value, null or any other type means false.
    processor.enabled = enabled && enabled->is_boolean() && enabled->get<bool>();
    processor.path = text_member(value, "path");
    processor.branchSpecification = text_member(value, "branchSpecification");
    processor.committers = text_member(value, "committers");
    // Without a server object, the server URL and id stay empty.
    if (const Json* server = member(value, "server")) {
        processor.serverUrl = text_member(*server, "url");
        processor.serverId = text_member(*server, "id");
    }
    return processor;
}

// Resolving the short name costs one request, and the processor listing costs another.
std::vector<VcsProcessor> list_project_vcs_processors(const Client& client, std::string_view short_name) {
    const auto project = get_project(client, short_name);
    const auto projection = fmt::format("plugins(vcsIntegrationSettings(processors({})))", VCS_PROCESSOR_FIELDS);
    const auto reply = detail::get<Json>(
        client, fmt::format("/api/admin/projects/{}?fields={}", path_segment(project.id), projection));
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
    // The first processor with an exactly equal id wins.
    const auto found = std::find_if(processors.begin(), processors.end(), [processor_id](const VcsProcessor& p) {
        return p.id == processor_id;
    });
    if (found == processors.end()) {
        raise(ApiError::invalid(
            fmt::format("VCS processor '{}' not found on project '{}'", processor_id, short_name)));
    }
    return std::move(*found);
}

std::string vcs_processors_path(std::string_view project_id) {
    // The project id passes through path_segment, so an empty, "." or ".." id raises invalid.
    return fmt::format("/api/admin/projects/{}/plugins/vcsIntegrationSettings/processors",
                       path_segment(project_id));
}

Json build_vcs_processor_body(const std::optional<std::string>& type, const std::optional<std::string>& server_id,
                              const std::optional<std::string>& path, const std::optional<std::string>& branch_spec,
                              std::optional<bool> enabled) {
    // Only the values given are set, so the body carries just the fields the caller supplied; the
    // server object holds only its id.
    auto body = Json::object();
    if (type) {
        body["$type"] = *type;
    }
    if (server_id) {
        body["server"] = Json{{"id", *server_id}};
    }
    if (path) {
        body["path"] = *path;
    }
    if (branch_spec) {
        body["branchSpecification"] = *branch_spec;
    }
    if (enabled) {
        body["enabled"] = *enabled;
    }
    return body;
}

std::vector<VcsServer> list_vcs_servers(const Client& client) {
    // read_all pages through every configured server.
    return read_all<VcsServer>(client, "/api/admin/vcsServers?fields=id,url");
}

VcsProcessor create_project_vcs_processor(const Client& client, std::string_view short_name,
                                          std::string_view server_url, const std::string& path,
                                          const std::optional<std::string>& branch_spec, bool enabled) {
    // A path that is empty or only white space is refused before any request.
    if (text::trim_white_space(path).empty()) {
        raise(ApiError::invalid("path is required"));
    }
    const auto project = get_project(client, short_name);
    const auto servers = list_vcs_servers(client);
    const auto wanted = without_trailing_slashes(server_url);
    // The first configured server whose URL matches, with trailing slashes ignored, is used.
    const auto server = std::find_if(servers.begin(), servers.end(), [wanted](const VcsServer& candidate) {
        return without_trailing_slashes(candidate.url) == wanted;
    });
    if (server == servers.end()) {
        raise(ApiError::invalid(fmt::format(
            "VCS server '{}' is not configured in YouTrack; add it under Administration > Integrations > VCS first",
            server_url)));
    }
    const auto body =
        build_vcs_processor_body(std::string(GITEA_PROCESSOR_TYPE), server->id, path, branch_spec, enabled);
    return post_processor(client, vcs_processors_path(project.id), body);
}

VcsProcessor update_project_vcs_processor(const Client& client, std::string_view short_name,
                                          std::string_view processor_id, const std::optional<std::string>& path,
                                          const std::optional<std::string>& branch_spec,
                                          std::optional<bool> enabled) {
    // A typed id that is no path segment is refused before the look-ups.
    const auto processor = path_segment(processor_id);
    const auto project = get_project(client, short_name);
    (void)get_project_vcs_processor(client, short_name, processor_id);
    // The type and server are never sent on update.
    const auto body = build_vcs_processor_body(std::nullopt, std::nullopt, path, branch_spec, enabled);
    return post_processor(client, processor_path(project.id, processor), body);
}

void delete_project_vcs_processor(const Client& client, std::string_view short_name, std::string_view processor_id) {
    const auto processor = path_segment(processor_id);
    const auto project = get_project(client, short_name);
    (void)get_project_vcs_processor(client, short_name, processor_id);
    detail::via_client([&] { client.delete_ignore(processor_path(project.id, processor)); });
}

}  // namespace quillet_client::api
