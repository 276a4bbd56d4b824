/*
 * Options of the top-level `list` command; ListGroupBy names how results are grouped, and
 * group_by_name gives each grouping its possible-value text.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qlt::cli {

enum class ListGroupBy { project, none };

// The possible-value name of a grouping ("project", "none").
[[nodiscard]] const char* group_by_name(ListGroupBy group_by);

struct ListArgs {
    std::optional<std::string> sprint;
    std::optional<std::string> assignee;
    std::optional<std::string> issue_type;
    std::optional<std::string> query;
    // top and skip stay none when their options are not given.
    std::optional<std::uint32_t> top;
    std::optional<std::uint32_t> skip;
    bool all = false;  // accepted and ignored
    bool include_resolved = false;
    // Grouping by project unless the option says none.
    ListGroupBy group_by = ListGroupBy::project;
    bool custom_fields = false;
    bool json = false;
    bool operator==(const ListArgs&) const = default;
};

}  // namespace qlt::cli
