#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quillet_client/api_error.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/models/timeline.hpp"

namespace quillet_client {
class Client;
}

// The planning timeline: start, end, estimation, assignee and links of a set of issues.
// Failures throw ApiError.
namespace quillet_client::api {

using models::Timeline;
using models::TimelineConfig;
using models::TimelineEntry;

// The issues to chart: these ids in this order (repeats kept), or a search query's matches.
struct TimelineSelector {
    struct Ids {
        std::vector<std::string> ids;
    };
    struct Query {
        std::string query;
    };
    std::variant<Ids, Query> selection;
};

// One issue as the timeline reads it.
struct RawTimelineIssue {
    std::string idReadable;
    std::string summary;
    std::vector<models::CustomField> customFields;
    std::vector<models::IssueLink> links;

    bool operator==(const RawTimelineIssue&) const = default;
};

inline constexpr std::string_view TIMELINE_ISSUE_FIELDS =
    "idReadable,summary,customFields(name,value(login,fullName,presentation,name,minutes)),"
    "links(direction,linkType(name,sourceToTarget,targetToSource),issues(idReadable))";

// One entry per issue, each read by a request of its own, in the selector's order. Any failing
// request or undecodable reply fails the whole computation.
[[nodiscard]] Timeline build_timeline(const Client& client, const TimelineSelector& selector,
                                      const TimelineConfig& config);

// The ids of every issue the query matches, in the tracker's order.
[[nodiscard]] std::vector<std::string> resolve_timeline_ids(const Client& client, std::string_view query);

// The entry of one issue; a missing or unusable value leaves its field absent. Never throws.
[[nodiscard]] TimelineEntry timeline_entry_from_issue(const RawTimelineIssue& issue, const TimelineConfig& config);

}  // namespace quillet_client::api

namespace quillet_client {
extern template struct Codec<api::RawTimelineIssue>;
}  // namespace quillet_client
