#pragma once

#include "quillet_client/json_record.hpp"
#include "quillet_client/json_value.hpp"
#include "quillet_client/models/issue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// The length of a work item.
struct WorkDuration {
    std::int64_t minutes = 0;
    std::string presentation;  // the tracker's display form

    bool operator==(const WorkDuration&) const = default;
};

// One work item of an issue, without its id.
struct WorkItem {
    std::int64_t date = 0;  // the day of the work, epoch milliseconds
    WorkDuration duration;
    Author author;
    std::string text;

    bool operator==(const WorkItem&) const = default;
};

// One work item with its id.
struct WorkItemFull {
    std::string id;
    std::int64_t date = 0;  // the day of the work, epoch milliseconds
    WorkDuration duration;
    Author author;
    std::string text;

    bool operator==(const WorkItemFull&) const = default;
};

struct ActivityCategory {
    std::string id;

    bool operator==(const ActivityCategory&) const = default;
};

struct ActivityCustomFieldRef {
    std::string name;

    bool operator==(const ActivityCustomFieldRef&) const = default;
};

// The field an activity changed.
struct ActivityField {
    std::string name;
    std::optional<ActivityCustomFieldRef> customField;

    bool operator==(const ActivityField&) const = default;
};

// One entry of an issue's activity history; `added` and `removed` are kept as sent.
struct Activity {
    std::string id;
    std::int64_t timestamp = 0;  // epoch milliseconds
    Author author;
    ActivityCategory category;
    std::optional<ActivityField> field;
    JsonValue added;
    JsonValue removed;

    bool operator==(const Activity&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::WorkItem>;
extern template struct Codec<models::WorkItemFull>;
extern template struct Codec<models::WorkDuration>;
extern template struct Codec<models::Activity>;
}  // namespace quillet_client
