#include "quillet_client/sprint_resolution.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using quillet_client::models::Sprint;
using namespace quillet_client::sprint_resolution;

using Millis = std::optional<std::int64_t>;

Sprint sprint(std::string name, Millis start = {}, Millis finish = {}, bool current = false) {
    Sprint s;
    s.id = "id-" + name;
    s.name = std::move(name);
    s.start = start;
    s.finish = finish;
    s.isCurrent = current;
    return s;
}

struct CurrentCase {
    const char* name;
    std::vector<Sprint> sprints;
    std::int64_t now;
    int expected_index;  // -1: none
};

class CurrentSprint : public testing::TestWithParam<CurrentCase> {};

TEST_P(CurrentSprint, PicksByMarkThenDatesThenName) {
    const auto& c = GetParam();
    const Sprint* found = determine_current_sprint(c.sprints, c.now);
    if (c.expected_index < 0) {
        EXPECT_EQ(found, nullptr);
    } else {
        EXPECT_EQ(found, &c.sprints[static_cast<std::size_t>(c.expected_index)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CurrentSprint,
    testing::Values(
        CurrentCase{"empty", {}, 500, -1},
        CurrentCase{"mark_beats_dates",
                    {sprint("A", 100, 900), sprint("B"), sprint("C", {}, {}, true)}, 500, 2},
        CurrentCase{"first_of_two_marks",
                    {sprint("A"), sprint("B", {}, {}, true), sprint("C", {}, {}, true)}, 500, 1},
        CurrentCase{"start_equal_to_now", {sprint("Sprint 9"), sprint("X", 500, 900)}, 500, 1},
        CurrentCase{"finish_equal_to_now", {sprint("Sprint 9"), sprint("X", 100, 500)}, 500, 1},
        CurrentCase{"outside_dates_falls_to_names",
                    {sprint("Sprint 1", 100, 400), sprint("Sprint 2", 600, 900)}, 500, 1},
        CurrentCase{"zero_start_never_matches", {sprint("Sprint 9"), sprint("X", 0, 900)}, 500, 0},
        CurrentCase{"negative_finish_never_matches",
                    {sprint("Sprint 9"), sprint("X", -5, -1)}, -3, 0},
        CurrentCase{"one_date_never_matches",
                    {sprint("Sprint 9"), sprint("X", 100, {}), sprint("Y", {}, 900)}, 500, 0},
        CurrentCase{"highest_number", {sprint("Sprint 9"), sprint("Sprint 10"), sprint("Backlog")},
                    500, 1},
        CurrentCase{"latest_finish_among_equal_numbers",
                    {sprint("Team 4", {}, 100), sprint("Team 4", {}, 200)}, 50, 1},
        CurrentCase{"present_finish_beats_absent",
                    {sprint("Team 4"), sprint("Team 4", {}, 100)}, 50, 1},
        CurrentCase{"full_tie_keeps_input_order", {sprint("Backlog"), sprint("Ideas")}, 50, 0},
        CurrentCase{"single_sprint", {sprint("Only", 900, 1000)}, 50, 0},
        CurrentCase{"clock_before_epoch_is_zero",
                    {sprint("Sprint 1", 1, 900), sprint("Sprint 2")}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardMark, TheBoardsCurrentSprintDecidesAndNoMarkKeepsTheReadFlags) {
    using quillet_client::models::SprintRef;
    const auto flags = [](const std::vector<Sprint>& sprints) {
        std::vector<bool> out;
        for (const auto& s : sprints) {
            out.push_back(s.isCurrent);
        }
        return out;
    };
    const std::vector<Sprint> read{sprint("A"), sprint("B", {}, {}, true), sprint("C")};
    struct Case {
        std::optional<SprintRef> mark;
        std::vector<bool> expected;
    };
    for (const auto& c : {Case{SprintRef{"id-C"}, {false, false, true}}, Case{SprintRef{"gone"}, {false, false, false}},
                          Case{std::nullopt, {false, true, false}}}) {
        auto sprints = read;
        apply_board_mark(sprints, c.mark);
        EXPECT_EQ(flags(sprints), c.expected) << (c.mark ? c.mark->id : "no mark");
    }
}

struct NumberCase {
    std::string name;
    std::int64_t expected;
};

TEST(TrailingNumber, ReadsTheFinalAsciiDigits) {
    const std::vector<NumberCase> cases{
        {"Sprint 12", 12},
        {"S12b", -1},
        {"Sprint 12 ", -1},
        {"", -1},
        {"Sprint -5", 5},
        {"007", 7},
        {"x\xD9\xA3", -1},  // ARABIC-INDIC DIGIT THREE is not an ASCII digit
        {"n9223372036854775807", 9223372036854775807},
        {"n9223372036854775808", -1},
        {"n" + std::string(20, '9'), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trailing_number(c.name), c.expected) << c.name;
    }
}

TEST(EpochMillis, TruncatesToWholeMillisecondsAndClampsBeforeTheEpoch) {
    using namespace std::chrono;
    const system_clock::time_point epoch{};
    EXPECT_EQ(epoch_millis(epoch + seconds(2) + microseconds(1999)), 2001);
    EXPECT_EQ(epoch_millis(epoch - seconds(1)), 0);
    const std::vector<Sprint> sprints{sprint("Sprint 1", 1, 10'000), sprint("Sprint 2")};
    EXPECT_EQ(determine_current_sprint_now(sprints, epoch + seconds(5)), &sprints[0]);
    EXPECT_EQ(determine_current_sprint_now(sprints, epoch - seconds(5)), &sprints[1]);
}

}  // namespace
