#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

// The missing-work check: which of the current user's issues have no work logged in a window.
namespace quillet_client::api {

// The outcome of the missing-work check.
struct WorkCheck {
    std::size_t assigned = 0;            // issues assigned to the current user
    std::vector<std::string> missing;    // "{idReadable}: {summary}" of the issues without work in the window
    std::vector<std::string> unchecked;  // ids of the issues whose work items could not be read
    std::exception_ptr last_failure;     // why the last of those could not be read
};
// Which issues assigned to the current user have no work item dated in [since_ms, until_ms),
// in the tracker's order. An issue whose work items cannot be read is logged, left out of
// `missing` and named in `unchecked`; only the read of the assigned issues fails the call,
// with ApiError.
[[nodiscard]] WorkCheck check_work(const Client& client, std::int64_t since_ms, std::int64_t until_ms);

}  // namespace quillet_client::api
