#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/json_record.hpp"

// What the missing-work check reads of its two replies, and nothing more.
namespace quillet_client::api {

// One issue assigned to the current user.
struct AssignedIssue {
    std::string idReadable;
    std::string summary;
};

// The date of one work item, epoch milliseconds.
struct WorkItemDateOnly {
    std::int64_t date = 0;
};

}  // namespace quillet_client::api

namespace quillet_client {
extern template struct Codec<api::AssignedIssue>;
extern template struct Codec<api::WorkItemDateOnly>;
}  // namespace quillet_client
