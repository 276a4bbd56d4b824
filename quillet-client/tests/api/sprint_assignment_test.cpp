/*
 * Tests set_issues_sprint, which puts issues on a board's sprint by posting one command to
 * /api/commands. The input checks run before any request, in a fixed order: board name, then
 * sprint name, then the id list. Names are checked for blankness but are sent untrimmed.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/boards_sprints.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
namespace api = quillet_client::api;

class SprintAssignment : public quillet_client::testing::ApiTest {};

// Each case fails exactly one check while also carrying a later fault. The first case has a blank
// sprint as well as a blank board, and the second has an empty id list as well as a blank sprint.
// This shows which check wins, and that whitespace-only names count as blank.
TEST_F(SprintAssignment, ChecksRunInOrderBeforeAnythingIsSent) {
    const struct {
        std::vector<std::string> ids;
        std::string board;
        std::string sprint;
        std::string message;
    } cases[] = {
        {{"A-1"}, "   ", " ", "board name is required"},
        {{}, "Main", "\t", "sprint name is required"},
        {{}, "Main", "S", "at least one issue id is required"},
    };
    for (const auto& c : cases) {
        try {
            api::set_issues_sprint(client_, c.ids, c.board, c.sprint);
            ADD_FAILURE() << c.message;
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // None of the refused calls sent a request.
    EXPECT_TRUE(tracker_.requests().empty());
}

TEST_F(SprintAssignment, OneCommandCarriesEveryIdAndTheUntrimmedNames) {
    tracker_.answer("POST", "/api/commands", Reply::json("{}"));
    // Duplicate ids are sent as given and in order, and the board name keeps its padding inside
    // the braces of the query.
    api::set_issues_sprint(client_, {"A-1", "B-2", "A-1"}, "  Main  ", "Sprint 5");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].body, R"({"query":"Board {  Main  } {Sprint 5}","issues":[{"idReadable":"A-1"},)"
                                R"({"idReadable":"B-2"},{"idReadable":"A-1"}]})");
    (void)targets();
}

}  // namespace
