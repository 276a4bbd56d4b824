#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

// Calendar dates as the tracker and the command line write them.
namespace quillet_client::date {

// `value / divisor` rounded toward minus infinity, for a positive divisor, so that a moment
// before 1970 falls in the day (or second) it belongs to.
[[nodiscard]] std::int64_t floor_div(std::int64_t value, std::int64_t divisor);

// A text read as a date written exactly YYYY-MM-DD: the date, or else the first thing wrong
// with it from the left, in words ("the month is not two digits").
struct YmdReading {
    std::optional<std::chrono::year_month_day> date;
    std::string_view fault;
};
[[nodiscard]] YmdReading read_ymd(std::string_view text);

}  // namespace quillet_client::date
