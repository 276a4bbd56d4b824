/*
 * Tests how humanize_duration and humanize_minutes print a length as days, hours and minutes. Zero
 * parts are left out, leftover seconds are dropped and negative lengths show as "0m".
 */
#include "quillet_client/duration.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace quillet_client::duration {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// A day counts six hours. So 25'200 s, which is 7 h, prints "1d 1h", and 480 min, which is 8 h,
// prints "1d 2h". Days are not grouped further, as "100d 59m" shows.
TEST(HumanizeDuration, WorkDaysOfSixHours) {
    const struct {
        seconds length;
        const char* shown;
    } cases[] = {
        {seconds{0}, "0m"},
        {seconds{30}, "0m"},
        {seconds{60}, "1m"},
        {seconds{3'600}, "1h"},
        {seconds{5'400}, "1h 30m"},
        {seconds{21'600}, "1d"},
        {seconds{21'660}, "1d 1m"},
        {seconds{25'200}, "1d 1h"},
        {minutes{480}, "1d 2h"},
        {minutes{6 * 60 * 100 + 59}, "100d 59m"},
        {seconds{-60}, "0m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(humanize_duration(c.length), c.shown) << c.length.count();
    }
}

TEST(HumanizeMinutes, CountsOfAnySizeNeverOverflow) {
    // `most / 60` minutes is the largest count whose seconds still fit in int64. Larger counts
    // would overflow as seconds, so they must print exactly as seconds::max() does.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    const auto longest = humanize_duration(seconds::max());
    const struct {
        std::int64_t minutes;
        std::string shown;
    } cases[] = {
        {90, "1h 30m"},
        {0, "0m"},
        {-5, "0m"},
        {std::numeric_limits<std::int64_t>::min(), "0m"},
        {most / 60, humanize_duration(minutes{most / 60})},
        {most / 60 + 1, longest},
        {most, longest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(humanize_minutes(c.minutes), c.shown) << c.minutes;
    }
}

}  // namespace
}  // namespace quillet_client::duration
