#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace qlt::commands::work::check {

// One day as epoch milliseconds, start inclusive, end exclusive.
struct DayWindow {
    std::int64_t start_ms = 0;
    std::int64_t end_ms = 0;
    std::string label;  // the --date text as typed, or "today"

    bool operator==(const DayWindow&) const = default;
};

// With a date, that UTC day. Without, the local calendar date of `now` from its first
// local instant to the first of the next date, so a day on which the clock changes keeps
// its real length; the UTC day when the local time cannot be worked out.
// Throws quillet_client::Error "--date `{}` not YYYY-MM-DD: {}" for a text that is not an
// existing date written YYYY-MM-DD.
[[nodiscard]] DayWindow window_for_date_ms(const std::optional<std::string>& date,
                                           std::chrono::system_clock::time_point now);

}  // namespace qlt::commands::work::check
