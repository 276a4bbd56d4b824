#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct VcsProcessor;
}

// A project's VCS integration processors. Failures throw ApiError.
namespace quillet_client::api {

using models::VcsProcessor;

inline constexpr std::string_view VCS_PROCESSOR_FIELDS =
    "id,$type,enabled,path,branchSpecification,committers,server(id,url)";

// Empty when the project has no VCS integration settings.
[[nodiscard]] std::vector<VcsProcessor> list_project_vcs_processors(const Client& client,
                                                                    std::string_view short_name);
[[nodiscard]] VcsProcessor get_project_vcs_processor(const Client& client, std::string_view short_name,
                                                     std::string_view processor_id);
// One processor object of the tracker, member by member; never fails.
[[nodiscard]] VcsProcessor parse_vcs_processor(const nlohmann::ordered_json& value);

}  // namespace quillet_client::api
