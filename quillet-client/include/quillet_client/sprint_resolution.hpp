#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "quillet_client/models/agile.hpp"

// Which sprint of a board counts as the current one.
namespace quillet_client::sprint_resolution {

// The number formed by the ASCII digits that end the name, or -1 when it does not end in
// a digit or the number does not fit in 64 bits.
[[nodiscard]] std::int64_t trailing_number(std::string_view name);

// Sets the sprint's `isCurrent` from its board's current sprint, which the tracker keeps on
// the board; with no mark on the board the sprint keeps the flag it was read with.
void apply_board_mark(models::Sprint& sprint, const std::optional<models::SprintRef>& current);
// The same for every sprint of one board.
void apply_board_mark(std::vector<models::Sprint>& sprints, const std::optional<models::SprintRef>& current);

// The tracker's current mark first, then the sprint whose dates enclose `now_ms`, then the
// highest trailing number (latest finish breaks ties). Points into `sprints`; null only
// when the list is empty.
[[nodiscard]] const models::Sprint* determine_current_sprint(const std::vector<models::Sprint>& sprints,
                                                     std::int64_t now_ms);

// Whole milliseconds since 1970-01-01 UTC; 0 for an instant before it.
[[nodiscard]] std::int64_t epoch_millis(std::chrono::system_clock::time_point instant);

// determine_current_sprint at the given instant (the wall clock when not given).
[[nodiscard]] const models::Sprint* determine_current_sprint_now(
    const std::vector<models::Sprint>& sprints,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace quillet_client::sprint_resolution
