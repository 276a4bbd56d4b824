/*
 * Tests window_for_date_ms, which returns a DayWindow of start and end in milliseconds since the
 * epoch plus a label. An explicit date text names a UTC day whatever TZ says, and the window is
 * labelled with that date. Without a date the window is the local calendar day containing the
 * given now, labelled today, with its real length across daylight-saving changes. ScopedZone sets
 * TZ for each case and restores it afterwards.
 */
#include "commands/work/day_window.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/toolkit/context.hpp"
#include "quillet_client/error.hpp"

namespace {

using qlt::commands::work::check::DayWindow;
using qlt::commands::work::check::window_for_date_ms;
using Clock = std::chrono::system_clock;

constexpr std::int64_t hour_ms = 3'600'000;
constexpr std::int64_t day_ms = 24 * hour_ms;

// Turns a millisecond count since the epoch into a system_clock reading.
Clock::time_point at_ms(std::int64_t ms) { return Clock::time_point{std::chrono::milliseconds{ms}}; }

// Sets TZ for one test and puts the old value back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // The old value is copied before setenv, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // An unset TZ is unset again rather than set to an empty value, and tzset makes the C library
    // read TZ again.
    ~ScopedZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Copying is refused so that only one object restores the zone.
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> old_;
};

constexpr std::int64_t march_1 = 1'772'323'200'000;  // 2026-03-01 00:00 UTC

TEST(DayWindow, DateNamesTheUtcDayWhateverTheZone) {
    const ScopedZone zone("Europe/Berlin");
    EXPECT_EQ(window_for_date_ms("2026-03-01", at_ms(0)), (DayWindow{march_1, march_1 + day_ms, "2026-03-01"}));
    // Days before 1970 give negative starts: 1969-12-31 begins at -86,400,000.
    EXPECT_EQ(window_for_date_ms("1969-12-31", at_ms(0)).start_ms, -day_ms);
}

TEST(DayWindow, RejectsAnythingButAnExistingDateWrittenInFull) {
    // Each text must fail with a message quoting it: short fields, a day or month that does not
    // exist, a time part, a sign, another separator, a trailing space and the empty string.
    for (const std::string text : {"2026-3-1", "2026-02-30", "2026-03-01T00:00", "2026-13-01", "", "+2026-03-01",
                                   "2026/03/01", "2026-03-01 "}) {
        try {
            (void)window_for_date_ms(text, at_ms(0));
            ADD_FAILURE() << text << " was accepted";
        } catch (const quillet_client::Error& error) {
            EXPECT_THAT(error.what(), testing::StartsWith("--date `" + text + "` not YYYY-MM-DD: ")) << text;
        }
    }
}

// One expectation: the zone, the current time, and the start and length of the local day that
// contains it.
struct LocalCase {
    const char* zone;
    std::int64_t now_ms;
    std::int64_t start_ms;
    std::int64_t length_ms;
};

TEST(DayWindow, DefaultIsTheLocalCalendarDayWithItsRealLength) {
    constexpr std::int64_t march_29 = march_1 + 28 * day_ms;
    constexpr std::int64_t october_25 = 1'792'886'400'000;  // 2026-10-25 00:00 UTC
    // In POSIX TZ notation UTC-02:00 is two hours east of UTC, so its day starts 2 hours before
    // march_1. In Berlin the 29 March day starts at 23:00 UTC the day before and lasts 23 hours.
    // The 25 October day starts at 22:00 UTC and lasts 25 hours. A reading 1 ms before 29 March
    // local midnight still falls in the 24-hour 28th.
    const LocalCase cases[] = {
        {"UTC", march_1 + day_ms - 1, march_1, day_ms},
        {"UTC-02:00", march_1 - 2 * hour_ms, march_1 - 2 * hour_ms, day_ms},  // UTC+02:00, local 00:00
        {"UTC-02:00", march_1 + 22 * hour_ms - 1, march_1 - 2 * hour_ms, day_ms},
        {"Europe/Berlin", march_29 + 12 * hour_ms, march_29 - hour_ms, 23 * hour_ms},
        {"Europe/Berlin", october_25 + 12 * hour_ms, october_25 - 2 * hour_ms, 25 * hour_ms},
        {"Europe/Berlin", march_29 - hour_ms - 1, march_29 - 25 * hour_ms, day_ms},  // 23:59:59.999 on the 28th
        {"UTC", -1, -day_ms, day_ms},  // the last moment of 1969
    };
    for (const auto& c : cases) {
        const ScopedZone zone(c.zone);
        const auto window = window_for_date_ms(std::nullopt, at_ms(c.now_ms));
        EXPECT_EQ(window, (DayWindow{c.start_ms, c.start_ms + c.length_ms, "today"})) << c.zone << " " << c.now_ms;
    }
}

TEST(DayWindow, TheEarliestClockReadingHasItsDay) {
    const ScopedZone zone("UTC");
    // The smallest representable reading must still get a 24-hour window containing it, so the day
    // computation has to stay in range at this extreme.
    const auto now = Clock::time_point::min();
    const auto now_ms = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const auto window = window_for_date_ms(std::nullopt, now);
    EXPECT_LE(window.start_ms, now_ms);
    EXPECT_LT(now_ms, window.end_ms);
    EXPECT_EQ(window.end_ms - window.start_ms, day_ms);
}

TEST(DayWindow, AnUnreadableZoneIsUtc) {
    const ScopedZone zone("No/Such_Zone");
    // An unreadable zone behaves as UTC: 5 ms after march_1 falls in the day starting at march_1.
    EXPECT_EQ(window_for_date_ms(std::nullopt, at_ms(march_1 + 5)).start_ms, march_1);
}

}  // namespace
