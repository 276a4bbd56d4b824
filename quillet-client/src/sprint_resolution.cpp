/*
 * Picks the current sprint from a board's sprint list. determine_current_sprint tries three rules
 * in order: first a sprint flagged isCurrent, a flag that apply_board_mark sets from the board's
 * current reference; then the first sprint whose start and finish enclose the given time; then the
 * best sprint ranked by the trailing number in its name and by its finish.
 * determine_current_sprint_now passes it the clock time in epoch milliseconds, so apply_board_mark
 * must run first for the board's mark to count.
 */
#include "quillet_client/sprint_resolution.hpp"

#include <algorithm>
#include <limits>

namespace quillet_client::sprint_resolution {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool enclosed_by_dates(const models::Sprint& sprint, std::int64_t now_ms) {
    // A zero or negative timestamp counts as unset, so such a sprint is never matched by dates.
    return sprint.start && sprint.finish && *sprint.start > 0 && *sprint.finish > 0 &&
           *sprint.start <= now_ms && now_ms <= *sprint.finish;
}

// True when `a` is a better guess for the current sprint than `b` by name and finish.
bool ranks_before(const models::Sprint& a, const models::Sprint& b) {
    const auto number_a = trailing_number(a.name);
    const auto number_b = trailing_number(b.name);
    if (number_a != number_b) {
        // A name without a trailing number ranks as -1, below any numbered name, and "Sprint 12"
        // ranks before "Sprint 9".
        return number_a > number_b;
    }
    // On equal numbers, a later finish wins and a sprint with a finish beats one without; two
    // sprints without finishes rank equal.
    return a.finish && (!b.finish || *a.finish > *b.finish);
}

}  // namespace

std::int64_t trailing_number(std::string_view name) {
    std::size_t first_digit = name.size();
    while (first_digit > 0 && is_ascii_digit(name[first_digit - 1])) {
        --first_digit;
    }
    if (first_digit == name.size()) {
        // -1 means no trailing digits: "S12" gives 12, "7" gives 7, "S" gives -1.
        return -1;
    }
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char digit : name.substr(first_digit)) {
        const int d = digit - '0';
        // A digit run that would overflow int64 also gives -1 instead of wrapping.
        if (value > (max - d) / 10) {
            return -1;
        }
        value = value * 10 + d;
    }
    return value;
}

void apply_board_mark(models::Sprint& sprint, const std::optional<models::SprintRef>& current) {
    if (current) {
        // Without a reference the flags are left untouched; with one, every sprint but the
        // matching one is cleared.
        sprint.isCurrent = sprint.id == current->id;
    }
}

void apply_board_mark(std::vector<models::Sprint>& sprints, const std::optional<models::SprintRef>& current) {
    for (auto& sprint : sprints) {
        apply_board_mark(sprint, current);
    }
}

const models::Sprint* determine_current_sprint(const std::vector<models::Sprint>& sprints, std::int64_t now_ms) {
    if (sprints.empty()) {
        return nullptr;
    }
    const auto marked = std::find_if(sprints.begin(), sprints.end(),
                                     [](const models::Sprint& sprint) { return sprint.isCurrent; });
    if (marked != sprints.end()) {
        return &*marked;
    }
    const auto by_dates = std::find_if(sprints.begin(), sprints.end(), [now_ms](const models::Sprint& sprint) {
        return enclosed_by_dates(sprint, now_ms);
    });
    if (by_dates != sprints.end()) {
        return &*by_dates;
    }
    std::vector<const models::Sprint*> ranked;
    ranked.reserve(sprints.size());
    for (const auto& sprint : sprints) {
        ranked.push_back(&sprint);
    }
    // stable_sort keeps list order among equally ranked sprints, so the first of them in the list
    // is returned.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const models::Sprint* a, const models::Sprint* b) { return ranks_before(*a, *b); });
    return ranked.front();
}

std::int64_t epoch_millis(std::chrono::system_clock::time_point instant) {
    const auto since_epoch = instant.time_since_epoch();
    // Times before the epoch become 0.
    if (since_epoch.count() < 0) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

const models::Sprint* determine_current_sprint_now(const std::vector<models::Sprint>& sprints,
                                           std::chrono::system_clock::time_point now) {
    return determine_current_sprint(sprints, epoch_millis(now));
}

}  // namespace quillet_client::sprint_resolution
