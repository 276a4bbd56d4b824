/*
 * Reads strict YYYY-MM-DD dates into std::chrono::year_month_day, and reports the first fault
 * found in words. floor_div is a division that rounds down instead of toward zero.
 */
#include "quillet_client/date.hpp"

namespace quillet_client::date {

namespace {

// Exactly `count` ASCII digits at `at`, as a number.
[[nodiscard]] std::optional<unsigned> digits(std::string_view text, std::size_t at, std::size_t count) {
    // None if the span runs past the end of text or holds a character other than 0 to 9. For
    // "2024-05-01", digits(text, 0, 4) gives 2024.
    if (at + count > text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

[[nodiscard]] YmdReading fault(std::string_view words) { return {std::nullopt, words}; }

}  // namespace

// C++ division truncates: for -7 / 2 the quotient is -3, and -3 * 2 = -6 > -7, so -4 is returned.
// For 7 / 2, 3 * 2 = 6 is not greater than 7, so 3 stays.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// Shape is checked first, then range, and chrono decides month lengths and leap years.
// "2024-13-01" gives "the month is out of range", "2023-02-29" gives "the day is out of range",
// and "2024-02-29" is accepted.
YmdReading read_ymd(std::string_view text) {
    const auto year = digits(text, 0, 4);
    if (!year) {
        return fault("the year is not four digits");
    }
    if (text.size() < 5 || text[4] != '-') {
        return fault("no `-` after the year");
    }
    const auto month = digits(text, 5, 2);
    if (!month) {
        return fault("the month is not two digits");
    }
    if (text.size() < 8 || text[7] != '-') {
        return fault("no `-` after the month");
    }
    const auto day = digits(text, 8, 2);
    if (!day) {
        return fault("the day is not two digits");
    }
    // Text shorter than ten characters has already failed a digit check, so only trailing
    // characters remain to refuse.
    if (text.size() > 10) {
        return fault("characters follow the date");
    }
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(*year)}, std::chrono::month{*month},
                                           std::chrono::day{*day}};
    if (!date.month().ok()) {
        return fault("the month is out of range");
    }
    if (!date.ok()) {
        return fault("the day is out of range");
    }
    return {date, {}};
}

}  // namespace quillet_client::date
