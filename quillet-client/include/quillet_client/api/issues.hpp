#pragma once

#include <cstdint>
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
struct Issue;
struct Sprint;
}  // namespace quillet_client::models

// Issue searches, an issue's sprints, and writing whole issues. Failures throw ApiError (client failures as the
// client kind, unchanged).
namespace quillet_client::api {

using models::Issue;
using models::Sprint;

// Projection of every issue read by the listing and the search.
inline constexpr std::string_view ISSUE_LIST_FIELDS =
    "idReadable,summary,customFields(name,value(login,fullName,presentation,name)),assignee(fullName,login)";

// One page of an issue search (`$top`/`$skip` sent only when given), each issue completed with
// its sprints. A failed sprint request is logged as a warning and leaves that issue without.
[[nodiscard]] std::vector<Issue> fetch_issues_page(const Client& client, std::string_view query,
                                                   std::optional<std::uint32_t> top,
                                                   std::optional<std::uint32_t> skip);
// Every match, read whole in pages of 100 and completed with sprints; info events per page
// and at the end.
[[nodiscard]] std::vector<Issue> fetch_issues_all(const Client& client, std::string_view query);
// Every sprint the issue belongs to, with all sprint members; a sprint is current when its
// board marks it so.
[[nodiscard]] std::vector<Sprint> list_issue_sprints(const Client& client, std::string_view issue_id);

struct CreateIssueRequest {
    std::string project;      // short name, as typed
    std::string summary;      // as typed
    std::string description;  // empty: none
    std::optional<std::string> issue_type;
    std::optional<std::string> assignee;  // login
};

// The Type and Assignee fields of a new issue, each only when its trimmed value is not empty.
[[nodiscard]] std::vector<nlohmann::ordered_json> build_create_custom_fields(const CreateIssueRequest& request);
// Invalid "summary is required", then "project short name is required" (both before any
// request); the project's failure to resolve is passed on unchanged.
[[nodiscard]] Issue create_issue(const Client& client, const CreateIssueRequest& request);
// Sends only the texts that are given, empty ones included.
[[nodiscard]] Issue update_issue(const Client& client, std::string_view issue_id,
                                 const std::optional<std::string>& summary,
                                 const std::optional<std::string>& description);
void delete_issue(const Client& client, std::string_view issue_id);

}  // namespace quillet_client::api
