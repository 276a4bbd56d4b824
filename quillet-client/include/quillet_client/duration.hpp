#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quillet_client::duration {

// A length of work as "1d 2h 30m", where a day is 6 hours; parts that are zero are left
// out, but "0m" stands when nothing else would. Seconds below a whole minute are dropped.
[[nodiscard]] std::string humanize_duration(std::chrono::seconds length);

// The same for a count of minutes as the tracker gives it, whatever its size: a count too
// large for seconds is held at the longest length rather than overflowing.
[[nodiscard]] std::string humanize_minutes(std::int64_t minutes);

}  // namespace quillet_client::duration
