/*
 * Tests two date helpers. floor_div must round its quotient down for negative values too. read_ymd
 * parses a YYYY-MM-DD text; on failure it leaves its date empty and names a single fault.
 */
#include "quillet_client/date.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using quillet_client::date::floor_div;
using quillet_client::date::read_ymd;

TEST(FloorDiv, RoundsTowardMinusInfinity) {
    // C++ `/` truncates toward zero, so `lowest / 86'400` rounds up. 86'400 does not divide the
    // lowest value evenly, so the floor is one less, and it must come out without overflow.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t value;
        std::int64_t divisor;
        std::int64_t quotient;
    } cases[] = {{7, 2, 3}, {6, 2, 3}, {0, 5, 0}, {-1, 1000, -1}, {-1000, 1000, -1}, {-1001, 1000, -2},
                 {lowest, 86'400, lowest / 86'400 - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(floor_div(c.value, c.divisor), c.quotient) << c.value << " / " << c.divisor;
    }
}

// Where a text breaks several rules, only the leftmost is reported. "2026-3-1" also has a
// one-digit day, yet it names the month. A leading + is no year digit.
TEST(ReadYmd, NamesTheFirstFaultFromTheLeft) {
    const struct {
        std::string_view text;
        std::string_view fault;
    } cases[] = {
        {"", "the year is not four digits"},
        {"+2026-03-01", "the year is not four digits"},
        {"2026/03/01", "no `-` after the year"},
        {"2026-3-1", "the month is not two digits"},
        {"2026-03", "no `-` after the month"},
        {"2026-03-1x", "the day is not two digits"},
        {"2026-03-01T00:00", "characters follow the date"},
        {"2026-13-01", "the month is out of range"},
        {"2026-02-30", "the day is out of range"},
        {"2023-02-29", "the day is out of range"},
    };
    for (const auto& c : cases) {
        const auto reading = read_ymd(c.text);
        EXPECT_FALSE(reading.date) << c.text;
        EXPECT_EQ(reading.fault, c.fault) << c.text;
    }
    // 2024 is a leap year, so the February 29 refused for 2023 is accepted here.
    EXPECT_EQ(read_ymd("2024-02-29").date, std::chrono::year{2024} / 2 / 29);
}

}  // namespace
