#include "commands/work/day_window.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include <fmt/format.h>

#include "quillet_client/date.hpp"
#include "quillet_client/error.hpp"

namespace qlt::commands::work::check {

namespace {

constexpr std::int64_t millis_per_day = 86'400'000;
constexpr long largest_offset_seconds = 93'599;  // 25:59:59

// The date written exactly YYYY-MM-DD; otherwise says which part is wrong.
[[nodiscard]] std::chrono::year_month_day parse_date(std::string_view text) {
    const auto read = quillet_client::date::read_ymd(text);
    if (!read.date) {
        throw quillet_client::Error(fmt::format("--date `{}` not YYYY-MM-DD: {}", text, read.fault));
    }
    return *read.date;
}

[[nodiscard]] DayWindow utc_day(std::int64_t start_ms, std::string label) {
    return {start_ms, start_ms + millis_per_day, std::move(label)};
}

// The first instant of a local date (mktime normalises a day past the month's end).
[[nodiscard]] std::optional<std::time_t> local_date_start(const std::tm& date, int day_offset) {
    std::tm midnight{};
    midnight.tm_year = date.tm_year;
    midnight.tm_mon = date.tm_mon;
    midnight.tm_mday = date.tm_mday + day_offset;
    midnight.tm_isdst = -1;  // let the zone's rules for that date decide
    const std::time_t instant = std::mktime(&midnight);
    if (instant == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return instant;
}

[[nodiscard]] std::optional<DayWindow> local_day(std::chrono::system_clock::time_point now) {
    // Whole seconds rounded down: to_time_t truncates, which would move a moment before 1970
    // into the next second.
    const auto instant = static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count());
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr || std::labs(local.tm_gmtoff) > largest_offset_seconds) {
        return std::nullopt;
    }
    const auto start = local_date_start(local, 0);
    const auto end = local_date_start(local, 1);
    if (!start || !end || *end <= *start) {
        return std::nullopt;
    }
    return DayWindow{std::int64_t{*start} * 1000, std::int64_t{*end} * 1000, "today"};
}

}  // namespace

DayWindow window_for_date_ms(const std::optional<std::string>& date, std::chrono::system_clock::time_point now) {
    if (date) {
        const std::int64_t days = std::chrono::sys_days{parse_date(*date)}.time_since_epoch().count();
        return utc_day(days * millis_per_day, *date);
    }
    if (auto local = local_day(now)) {
        return *std::move(local);
    }
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return utc_day(quillet_client::date::floor_div(now_ms, millis_per_day) * millis_per_day, "today");
}

}  // namespace qlt::commands::work::check
