#pragma once

#include <chrono>
#include <string>

namespace quillet_client::duration {

// A length of work as "1d 2h 30m", where a day is 6 hours; parts that are zero are left
// out, but "0m" stands when nothing else would. Seconds below a whole minute are dropped.
[[nodiscard]] std::string humanize_duration(std::chrono::seconds length);

}  // namespace quillet_client::duration
