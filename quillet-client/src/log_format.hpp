#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/log.hpp"

// The two halves of a log line: the prefix comes from the event's time, level and target;
// the body is the message with its fields.
namespace quillet_client::log::detail {

[[nodiscard]] std::string format_prefix(std::chrono::system_clock::time_point time, Level level,
                                        std::string_view target, Style style);
[[nodiscard]] std::string format_body(std::string_view message, const std::vector<Field>& fields, Style style);

struct Character {
    std::int32_t code_point;
    std::size_t length;
};

// The UTF-8 character starting at byte `at` of `text`; nothing when the bytes there are not UTF-8.
[[nodiscard]] std::optional<Character> character_at(std::string_view text, std::size_t at);

}  // namespace quillet_client::log::detail
