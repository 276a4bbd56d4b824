#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct IssueLink;
struct IssueLinkType;
}  // namespace quillet_client::models

// Issue link types and the links of one issue. Failures throw ApiError.
namespace quillet_client::api {

using models::IssueLink;
using models::IssueLinkType;

// Every link type of the tracker, in the tracker's order.
[[nodiscard]] std::vector<IssueLinkType> list_link_types(const Client& client);

// The verbs sorted byte-wise, exact repeats dropped, joined with ", "; "(none)" when empty.
[[nodiscard]] std::string join_available(std::vector<std::string> verbs);

// The link whose verb as seen from the issue, then either verb of its type, then its type's
// name or localized name equals the trimmed text (A to Z folded); null when none does.
[[nodiscard]] const IssueLink* resolve_link_slot(const std::vector<IssueLink>& links, std::string_view text);

// Invalid "link type '{text}' not found; available verbs: {both verbs of every link's type}".
[[nodiscard]] ApiError link_slot_not_found(const std::vector<IssueLink>& links, std::string_view text);

}  // namespace quillet_client::api
