#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

// The end-of-day routine on one issue: log work, comment, set the state.
namespace quillet_client::api {

// What to do; 0 and empty texts mean "not given". Nothing is trimmed.
struct DailySync {
    std::uint32_t minutes = 0;
    std::string work;  // the work item's text; the comment stands in when empty
    std::string comment;
    std::string state;
};

// Runs the given steps in order (work item, comment, state) and returns one text per step
// done. Throws DailySyncFailure, holding the steps done before the failing one, at the first
// failing check or request; a step done stays done.
[[nodiscard]] std::vector<std::string> daily_sync(const Client& client, std::string_view issue_id,
                                                  const DailySync& sync);

}  // namespace quillet_client::api
