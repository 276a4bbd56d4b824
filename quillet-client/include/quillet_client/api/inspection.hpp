#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct Activity;
struct IssueInspect;
}  // namespace quillet_client::models

// Reading one issue in full, and its activity stream. Failures throw ApiError.
namespace quillet_client::api {

using models::Activity;
using models::IssueInspect;

inline constexpr std::string_view INSPECT_ISSUE_FIELDS =
    "idReadable,summary,description,customFields(name,value(login,fullName,presentation,name,minutes))";
inline constexpr std::string_view ACTIVITY_FIELDS =
    "id,timestamp,author(login,fullName),category(id),field(name,customField(name)),"
    "added(name,id,localizedName,shortName,text),removed(name,id,localizedName,shortName,text)";

// The issue with its comments, work items, sprints and links. Only the issue read fails the
// call; a failing secondary read leaves its list empty and adds one warning ("comments: ..."),
// and a link entry that does not decode is dropped with a warning of its own.
[[nodiscard]] IssueInspect inspect_issue(const Client& client, std::string_view issue_id);

// The issue's activities in the tracker's order, in pages of 100 until a short page or until
// `limit` are held; at most `limit` are returned. `start` and `end` are epoch milliseconds.
// Any failing page fails the call, as does a page repeating the previous one (read_all's rule).
[[nodiscard]] std::vector<Activity> list_issue_activities(const Client& client, std::string_view issue_id,
                                                          const std::vector<std::string>& categories,
                                                          std::optional<std::int64_t> start,
                                                          std::optional<std::int64_t> end, std::size_t limit);

}  // namespace quillet_client::api
