#pragma once

// Display text of tracker data, and the dates of the command line. All dates are UTC; the
// machine's time zone plays no part. Timestamps are epoch milliseconds.

#include "quillet_client/json_value.hpp"
#include "quillet_client/models/issue.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet_client::output {

// "login (Full Name)", or the login alone when the full name is empty.
[[nodiscard]] std::string user_display_name(std::string_view login, std::string_view full_name);

// `fullName`, else `login`, else "unknown".
[[nodiscard]] std::string author_name(const models::Author& author);

// The display text of one raw field value: an object's non-empty "presentation", else its
// "name" string, else its compact JSON; a string itself; null the empty text; anything else
// its compact JSON.
[[nodiscard]] std::string presentation(const JsonValue& value);

// The non-empty "fullName" strings of a user object or of the user objects of an array.
[[nodiscard]] std::vector<std::string> extract_assignee_names(const JsonValue& value);

// The people of the field's value joined by ", ", or else presentation() of the value.
[[nodiscard]] std::string custom_field_value_presentation(const models::CustomField& field);

// The value text of the first field named by the first candidate that any field carries
// (names compared exactly); the empty text when none does.
[[nodiscard]] std::string custom_field_presentation(const std::vector<models::CustomField>& fields,
                                                    const std::vector<std::string>& candidates);

// "YYYY-MM-DD HH:MM"; "unknown-date" for 0, negative values and anything after 9999.
[[nodiscard]] std::string format_millis(std::int64_t millis);

// "YYYY-MM-DD" (a "-" before years before 0); absent outside the years -9999 to 9999.
[[nodiscard]] std::optional<std::string> format_ymd_utc(std::int64_t millis);

// 00:00 UTC of a date written exactly YYYY-MM-DD (a sign before the year allowed).
// Throws quillet_client::Error "expected YYYY-MM-DD, got `{}`" for anything else.
[[nodiscard]] std::int64_t parse_ymd_to_ms_utc(std::string_view text);

// Copies of the last `count` items, in order.
template <class T>
[[nodiscard]] std::vector<T> tail(const std::vector<T>& items, std::size_t count) {
    const std::size_t skipped = items.size() > count ? items.size() - count : 0;
    return std::vector<T>(items.begin() + static_cast<std::ptrdiff_t>(skipped), items.end());
}

}  // namespace quillet_client::output
