#pragma once

// The planning timeline: built by the program and only printed.

#include "quillet_client/json_record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// The planning data of one issue; dates are UTC calendar dates written YYYY-MM-DD.
struct TimelineEntry {
    std::string id;  // the readable id
    std::string summary;
    std::optional<std::string> start_date;
    std::optional<std::int64_t> estimation_minutes;
    std::optional<std::string> end_date;
    // Present with an end date: true when it is the stored due date, false when computed.
    std::optional<bool> end_date_stored;
    std::optional<std::string> assignee;  // names joined by ", "
    std::vector<std::string> dependencies;
    std::optional<std::string> parent;
    std::vector<std::string> children;

    bool operator==(const TimelineEntry&) const = default;
};

struct Timeline {
    std::vector<TimelineEntry> entries;

    bool operator==(const Timeline&) const = default;
};

// The field names, link verbs and working-day length of the timeline computation.
struct TimelineConfig {
    std::string start_field = "Start date";
    std::string estimation_field = "Estimation";
    std::string due_field = "Due date";
    std::string assignee_field = "Assignee";
    std::string dependency_link = "depends on";
    std::string aggregation_link = "parent for";
    std::int64_t minutes_per_day = 480;  // the computation treats a value below 1 as 1

    bool operator==(const TimelineConfig&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::Timeline>;
extern template struct Codec<models::TimelineEntry>;
}  // namespace quillet_client
