// The date and duration readers of the command line and of tracker values. Every input is
// read as a date text; its first bytes are also a count (of milliseconds, minutes or
// nanoseconds since the epoch) and pick the time zone of the local day.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "commands/sprint/sprint.hpp"
#include "commands/work/day_window.hpp"
#include "quillet_client/duration.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/output.hpp"

namespace {

namespace output = quillet_client::output;

// Zones whose days are not all 24 hours long, or start at odd offsets.
constexpr std::array zones{"UTC0", "Europe/Berlin", "America/Sao_Paulo", "Pacific/Apia", "Asia/Kathmandu",
                           "America/St_Johns", "Australia/Lord_Howe"};

std::int64_t leading_count(std::string_view data) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data.data(), std::min(sizeof bits, data.size()));
    return static_cast<std::int64_t>(bits);
}

// A date that reads turns back into text that reads as the same instant.
void read_date(const std::string& text) {
    std::int64_t millis = 0;
    try {
        millis = output::parse_ymd_to_ms_utc(text);
    } catch (const quillet_client::Error&) {
        return;
    }
    const auto shown = output::format_ymd_utc(millis);
    if (!shown || output::parse_ymd_to_ms_utc(*shown) != millis ||
        qlt::commands::sprint::parse_date_option("--start", text) != millis) {
        std::abort();
    }
}

// A --date that reads is the UTC day the shared date reader sees.
void read_work_day(const std::string& text) {
    qlt::commands::work::check::DayWindow window;
    try {
        window = qlt::commands::work::check::window_for_date_ms(text, {});
    } catch (const quillet_client::Error&) {
        return;
    }
    if (window.start_ms != output::parse_ymd_to_ms_utc(text) || window.end_ms - window.start_ms != 86'400'000) {
        std::abort();
    }
}

// The local day holds the instant it is the day of.
void local_day(std::int64_t nanoseconds) {
    const std::chrono::system_clock::time_point now{std::chrono::nanoseconds{nanoseconds}};
    const auto window = qlt::commands::work::check::window_for_date_ms(std::nullopt, now);
    const auto now_ms = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    if (!(window.start_ms <= now_ms && now_ms < window.end_ms)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    read_date(text);
    read_work_day(text);

    const std::int64_t count = leading_count(text);
    (void)output::format_millis(count);
    (void)output::format_ymd_utc(count);
    (void)quillet_client::duration::humanize_minutes(count);
    (void)quillet_client::duration::humanize_duration(std::chrono::seconds{count});

    setenv("TZ", zones[size % zones.size()], 1);
    tzset();
    local_day(count);
    return 0;
}
