#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace quillet_client::models {
struct Activity;
}

namespace qlt::commands::issue::history {

// Asked for when no --category is given: the tracker refuses an empty categories filter.
inline const std::vector<std::string> DEFAULT_ACTIVITY_CATEGORIES = {
    "IssueCreatedCategory", "CustomFieldCategory", "SummaryCategory",   "DescriptionCategory",
    "IssueProjectCategory", "CommentsCategory",    "LinksCategory",     "TagsCategory",
    "SprintCategory",       "AttachmentsCategory", "WorkItemCategory",
};

// Prints the issue's activities by category and date window.
void run(const quillet_config::Config& config, const cli::IssueHistoryArgs& args, const Context& context);

// One aligned line per activity under a header, or the "No activities" line.
void render(std::string_view issue_id, const std::vector<quillet_client::models::Activity>& activities,
            std::ostream& out);

// The display text of an added or removed value: "-" for nothing, names joined by ", ".
[[nodiscard]] std::string summarize(const nlohmann::ordered_json& value);
// The display text of one element: its first non-empty shortName, localizedName, name or text.
[[nodiscard]] std::string summarize_one(const nlohmann::ordered_json& value);

}  // namespace qlt::commands::issue::history
