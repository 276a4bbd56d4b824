#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct VcsProcessor;
struct VcsServer;
}  // namespace quillet_client::models

// A project's VCS integration processors. Failures throw ApiError.
namespace quillet_client::api {

using models::VcsProcessor;
using models::VcsServer;

inline constexpr std::string_view VCS_PROCESSOR_FIELDS =
    "id,$type,enabled,path,branchSpecification,committers,server(id,url)";

// Empty when the project has no VCS integration settings.
[[nodiscard]] std::vector<VcsProcessor> list_project_vcs_processors(const Client& client,
                                                                    std::string_view short_name);
[[nodiscard]] VcsProcessor get_project_vcs_processor(const Client& client, std::string_view short_name,
                                                     std::string_view processor_id);
// One processor object of the tracker, member by member; never fails.
[[nodiscard]] VcsProcessor parse_vcs_processor(const nlohmann::ordered_json& value);

// The kind of processor `create_project_vcs_processor` makes.
inline constexpr std::string_view GITEA_PROCESSOR_TYPE = "GiteaChangesProcessor";

// "/api/admin/projects/{id}/plugins/vcsIntegrationSettings/processors", the id encoded.
[[nodiscard]] std::string vcs_processors_path(std::string_view project_id);

// {"$type", "server": {"id"}, "path", "branchSpecification", "enabled"}, each only when given.
[[nodiscard]] nlohmann::ordered_json build_vcs_processor_body(const std::optional<std::string>& type,
                                                              const std::optional<std::string>& server_id,
                                                              const std::optional<std::string>& path,
                                                              const std::optional<std::string>& branch_spec,
                                                              std::optional<bool> enabled);

// The VCS servers of the tracker's global configuration, every page.
[[nodiscard]] std::vector<VcsServer> list_vcs_servers(const Client& client);

// A Gitea processor on the server whose URL equals `server_url`, trailing slashes aside.
// Invalid before any request when the path is blank; invalid when no server matches.
[[nodiscard]] VcsProcessor create_project_vcs_processor(const Client& client, std::string_view short_name,
                                                        std::string_view server_url, const std::string& path,
                                                        const std::optional<std::string>& branch_spec, bool enabled);
// Posts only the settings given (`{}` when none is); the processor must exist on the project.
[[nodiscard]] VcsProcessor update_project_vcs_processor(const Client& client, std::string_view short_name,
                                                        std::string_view processor_id,
                                                        const std::optional<std::string>& path,
                                                        const std::optional<std::string>& branch_spec,
                                                        std::optional<bool> enabled);
void delete_project_vcs_processor(const Client& client, std::string_view short_name, std::string_view processor_id);

}  // namespace quillet_client::api
