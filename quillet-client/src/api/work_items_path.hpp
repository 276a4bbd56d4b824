#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "api/support.hpp"

namespace quillet_client::api {

// Where an issue's work items are, for the work item operations and the work check.
[[nodiscard]] inline std::string work_items_path(std::string_view issue_id) {
    return fmt::format("/api/issues/{}/timeTracking/workItems", path_segment(issue_id));
}

}  // namespace quillet_client::api
