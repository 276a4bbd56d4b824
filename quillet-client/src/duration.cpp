/*
 * Formats a length of work as days, hours and minutes, counting a day as six hours.
 */
#include "quillet_client/duration.hpp"

#include <fmt/format.h>

#include <limits>
#include <string>
#include <vector>

namespace quillet_client::duration {

namespace {
constexpr long long seconds_per_work_day = 6 * 3600;
}  // namespace

// 30600 s gives days 30600 / 21600 = 1, hours 8 % 6 = 2 and minutes 510 % 60 = 30, so "1d 2h 30m".
// Leftover seconds are dropped, and zero gives "0m".
std::string humanize_duration(std::chrono::seconds length) {
    // A length of work is never negative; treat a negative one like zero.
    const long long seconds = length.count() > 0 ? length.count() : 0;
    const long long days = seconds / seconds_per_work_day;
    const long long hours = (seconds / 3600) % 6;
    const long long minutes = (seconds / 60) % 60;

    std::vector<std::string> parts;
    if (days > 0) {
        parts.push_back(fmt::format("{}d", days));
    }
    if (hours != 0) {
        parts.push_back(fmt::format("{}h", hours));
    }
    if (minutes != 0 || parts.empty()) {
        parts.push_back(fmt::format("{}m", minutes));
    }
    return fmt::format("{}", fmt::join(parts, " "));
}

std::string humanize_minutes(std::int64_t minutes) {
    constexpr auto most = std::numeric_limits<std::chrono::seconds::rep>::max();
    if (minutes < 0) {
        minutes = 0;
    }
    // Minutes above max / 60 would overflow when multiplied by 60, so they are clamped to the
    // largest count of seconds.
    return humanize_duration(std::chrono::seconds(minutes > most / 60 ? most : minutes * 60));
}

}  // namespace quillet_client::duration
