/*
 * Turns decoded tracker values into display text for users, authors, custom-field values and
 * dates. JSON values are read through json_encoding views. Anything that is not null, a string, or
 * an object with a usable presentation or name falls back to its compact JSON text. Dates are
 * epoch values split into whole days and a second of the day with std::chrono calendar types, then
 * written as zero-padded YYYY-MM-DD with a leading minus for negative years, for years within
 * ±9999. parse_ymd_to_ms_utc goes the other way, at day precision.
 */
#include "quillet_client/output.hpp"

#include "json_value_encoding.hpp"
#include "quillet_client/date.hpp"
#include "quillet_client/error.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>

namespace quillet_client::output {

namespace {

using nlohmann::ordered_json;

constexpr std::int64_t millis_per_second = 1000;
constexpr std::int64_t seconds_per_day = 86400;
// 253402300799 seconds is 9999-12-31 23:59:59 UTC, the upper bound for every date formatted here.
constexpr std::int64_t last_second_of_9999 = 253'402'300'799;
// Used only by format_ymd_utc; format_millis rejects anything at or before the epoch instead.
constexpr std::int64_t first_second_of_minus_9999 = -377'705'116'800;

using json_encoding::Tag;
using json_encoding::View;

[[nodiscard]] std::string compact_json(View value) {
    // Writes a single line with no indentation, keeps non-ASCII as UTF-8, and replaces invalid
    // UTF-8 with U+FFFD instead of throwing.
    return value.json().dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

[[nodiscard]] std::string presentation_of(View value) {
    switch (value.tag()) {
    case Tag::null:
        return "";
    case Tag::string:
        return std::string(value.string());
    case Tag::object:
        // A non-empty "presentation" wins over "name"; an empty one falls through, so
        // {"presentation":"","name":"x"} shows x.
        if (const auto shown = value.string_member("presentation"); shown && !shown->empty()) {
            return std::string(*shown);
        }
        if (const auto name = value.string_member("name")) {
            return std::string(*name);
        }
        break;
    default:
        break;
    }
    // Reached by numbers, booleans, arrays, and objects with neither member.
    return compact_json(value);
}

// Calls `visit` with each non-empty "fullName" string of a user object or of the user
// objects of an array.
template <class Visit>
void for_each_assignee_name(View value, Visit&& visit) {
    const auto visit_name_of = [&](View user) {
        if (const auto name = user.string_member("fullName"); name && !name->empty()) {
            visit(*name);
        }
    };
    if (value.tag() == Tag::array) {
        value.for_each_element(visit_name_of);
    } else {
        visit_name_of(value);
    }
}

struct UtcTime {
    std::chrono::year_month_day date;
    std::int64_t second_of_day;
};

[[nodiscard]] UtcTime utc_time(std::int64_t epoch_seconds) {
    // With floor division, -1 second maps to day -1 and second 86399, so second_of_day stays
    // within 0..86399.
    const std::int64_t days = date::floor_div(epoch_seconds, seconds_per_day);
    const std::chrono::sys_days day{std::chrono::days{days}};
    return {std::chrono::year_month_day{day}, epoch_seconds - days * seconds_per_day};
}

// `value` as `count` decimal digits, zeros first, written to `at`.
void put_digits(char* at, unsigned value, int count) {
    for (int index = count - 1; index >= 0; --index) {
        at[index] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The year is within ±9999, so four digits always hold it; written without formatting, as
// timelines write two dates an issue.
[[nodiscard]] std::string format_date(const std::chrono::year_month_day& date) {
    const int year = static_cast<int>(date.year());
    char text[] = "-YYYY-MM-DD";
    // The four year digits go after the sign slot; for example 2024-03-07 fills "-2024-03-07".
    put_digits(text + 1, static_cast<unsigned>(std::abs(year)), 4);
    put_digits(text + 6, static_cast<unsigned>(date.month()), 2);
    put_digits(text + 9, static_cast<unsigned>(date.day()), 2);
    // sizeof text counts the terminating NUL, so sizeof text - 1 is the 11 characters with the
    // sign and sizeof text - 2 is the 10 after it.
    return year < 0 ? std::string(text, sizeof text - 1) : std::string(text + 1, sizeof text - 2);
}

// A sign may stand before the year. A year and its negation are both leap years or neither,
// so the date is checked before the sign is applied.
[[nodiscard]] std::optional<std::chrono::year_month_day> parse_date(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    const auto read = date::read_ymd(text).date;
    if (!read || !negative) {
        return read;
    }
    // For example "-2024-02-29" is read and checked as 2024-02-29, which is valid, and only then
    // gets year -2024.
    return std::chrono::year_month_day{-read->year(), read->month(), read->day()};
}

}  // namespace

std::string user_display_name(std::string_view login, std::string_view full_name) {
    // For example, login "dev" with full name "Dev Team" gives "dev (Dev Team)".
    return full_name.empty() ? std::string(login) : fmt::format("{} ({})", login, full_name);
}

std::string author_name(const models::Author& author) {
    if (!author.fullName.empty()) {
        return author.fullName;
    }
    if (!author.login.empty()) {
        return author.login;
    }
    return "unknown";
}

std::string presentation(const JsonValue& value) { return presentation_of(json_encoding::view(value)); }

std::vector<std::string> extract_assignee_names(const JsonValue& value) {
    std::vector<std::string> names;
    for_each_assignee_name(json_encoding::view(value), [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

std::string custom_field_value_presentation(const models::CustomField& field) {
    const View value = json_encoding::view(field.value);
    std::string names;
    for_each_assignee_name(value, [&](std::string_view name) {
        if (!names.empty()) {
            names += ", ";
        }
        names += name;
    });
    // Users with a fullName are joined with ", ". A value naming no such user, such as a plain
    // string or an enum object, falls back to presentation_of.
    return names.empty() ? presentation_of(value) : names;
}

std::string custom_field_presentation(const std::vector<models::CustomField>& fields,
                                      const std::vector<std::string>& candidates) {
    // Candidates are tried in their own order, so an earlier candidate wins even when a later one
    // comes first in fields. No match gives an empty string.
    for (const auto& candidate : candidates) {
        for (const auto& field : fields) {
            if (field.name == candidate) {
                return custom_field_value_presentation(field);
            }
        }
    }
    return "";
}

std::string format_millis(std::int64_t millis) {
    // Truncation is harmless here because non-positive millis are rejected. Seconds are dropped,
    // not rounded: 86400000 gives "1970-01-02 00:00".
    const std::int64_t seconds = millis / millis_per_second;
    if (millis <= 0 || seconds > last_second_of_9999) {
        return "unknown-date";
    }
    const UtcTime time = utc_time(seconds);
    return fmt::format("{} {:02}:{:02}", format_date(time.date), time.second_of_day / 3600,
                       time.second_of_day % 3600 / 60);
}

std::optional<std::string> format_ymd_utc(std::int64_t millis) {
    // Floors, so -1 ms is 1969-12-31, not 1970-01-01. Years beyond ±9999 give nullopt, since
    // format_date writes only four year digits.
    const std::int64_t seconds = date::floor_div(millis, millis_per_second);
    if (seconds < first_second_of_minus_9999 || seconds > last_second_of_9999) {
        return std::nullopt;
    }
    return format_date(utc_time(seconds).date);
}

std::int64_t parse_ymd_to_ms_utc(std::string_view text) {
    const auto date = parse_date(text);
    if (!date) {
        throw Error(fmt::format("expected YYYY-MM-DD, got `{}`", text));
    }
    const std::int64_t days = std::chrono::sys_days{*date}.time_since_epoch().count();
    // Midnight UTC of the date; for example 1970-01-02 is day 1, giving 86400000.
    return days * seconds_per_day * millis_per_second;
}

}  // namespace quillet_client::output
