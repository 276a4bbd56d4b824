#include <algorithm>
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class SprintList : public CommandTest {
protected:
    SprintList() { tracker.answer("GET", "/api/agiles", Reply::json(R"([{"id":"1","name":"Team"}])")); }
};

TEST_F(SprintList, TrackerTextIsMadeHarmlessOnlyInTheListing) {
    tracker.answer("GET", "/api/agiles/1/sprints",
                   Reply::json(R"([{"id":"s","name":"\u001b[2JS1\nS2\u202e","isCurrent":true}])"));
    const auto text = qlt({"sprint", "list", "--board", "Team"});
    ASSERT_EQ(text.status, 0) << text.error;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.out.find("\xe2\x80\xae"), std::string::npos);
    EXPECT_THAT(text.out, ::testing::StartsWith("Sprints in board 'Team':\n* "));
    EXPECT_THAT(text.out, ::testing::EndsWith(" [current]\n"));
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2);
    EXPECT_THAT(qlt({"sprint", "list", "--board", "Team", "--json"}).out,
                ::testing::HasSubstr("\"name\": \"\\u001b[2JS1\\nS2\xe2\x80\xae\""));
}

TEST_F(SprintList, CurrentFallsBackToTheSprintWhoseDatesHoldNow) {
    // The fixture's clock reads 2025-03-14 12:00 UTC.
    tracker.answer("GET", "/api/agiles/1/sprints",
                   Reply::json(R"([{"id":"a","name":"S9","start":1,"finish":1741910400000},)"
                               R"({"id":"b","name":"S1","start":1741910400000,"finish":1742083200000}])"));
    EXPECT_EQ(qlt({"sprint", "current", "--board", "Team"}).out, "Current sprint for board 'Team': S1\n");
}

}  // namespace
}  // namespace qlt::testing
