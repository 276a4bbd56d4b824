/*
 * Tests sprint creation and update against a board found by name, plus build_sprint_body on its
 * own. The SprintWrites fixture answers the board list and the sprint list of board "Team". Create
 * resolves the board and then posts. Update also reads every sprint page to find the sprint by
 * name before posting. The failure helper records the kind and message of a call that is expected
 * to throw, so tests can check both.
 */
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "api_fixture.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/models/agile.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

// Reply to every sprint post. Its values differ from the ones sent, so the tests can show the
// returned sprint is decoded from the reply.
constexpr auto reply_sprint = R"({"id":"9-9","name":"Renamed","isCurrent":false,"start":null,"archived":true})";
// Field list appended to each sprint post target.
constexpr auto fields = "?fields=id,name,isCurrent,start,finish,archived";

// Keys appear only for given values, in the order name, start, finish. An empty name, a zero
// finish and a negative start are still written.
TEST(SprintBody, HoldsOnlyTheGivenValuesInOrder) {
    EXPECT_EQ(api::build_sprint_body(std::nullopt, std::nullopt, std::nullopt).dump(), "{}");
    EXPECT_EQ(api::build_sprint_body("", std::nullopt, std::nullopt).dump(), R"({"name":""})");
    EXPECT_EQ(api::build_sprint_body("S", std::nullopt, 5).dump(), R"({"name":"S","finish":5})");
    EXPECT_EQ(api::build_sprint_body(" S ", -86400000, 0).dump(), R"({"name":" S ","start":-86400000,"finish":0})");
}

class SprintWrites : public quillet_client::testing::ApiTest {
protected:
    SprintWrites() {
        // The board id contains a space, so the tests can check that it is encoded in targets.
        tracker_.answer("GET", "/api/agiles", Reply::json(R"([{"id":"1 1","name":"Team"}])"));
        // Two sprints share the exact name "Old" and a third differs only in case. The first has a
        // slash in its id, to check path encoding.
        tracker_.answer("GET", "/api/agiles/1 1/sprints",
                        Reply::json(R"([{"id":"7/1","name":"Old"},{"id":"7-2","name":"Old"},{"id":"7-3","name":"old"}])"));
    }

    // Runs the call, stores its message in message_ and returns its kind. If nothing throws, it
    // adds a test failure and returns client.
    ApiError::Kind failure(auto&& call) {
        try {
            (void)call();
        } catch (const ApiError& error) {
            message_ = error.what();
            return error.kind();
        }
        ADD_FAILURE() << "expected ApiError";
        return ApiError::Kind::client;
    }

    std::string message_;
};

TEST_F(SprintWrites, CreatePostsTheUntrimmedNameToTheBoard) {
    tracker_.answer("POST", "/api/agiles/1 1/sprints", Reply::json(reply_sprint));
    // The name is posted untrimmed. Start 0 is sent while the absent finish is left out, and the
    // returned name comes from the reply.
    const auto sprint = api::create_sprint(client_, "Team", " S ", 0, std::nullopt);
    EXPECT_EQ(sprint.name, "Renamed");
    EXPECT_TRUE(sprint.archived);
    EXPECT_THAT(targets(), ElementsAre("GET /api/agiles?fields=id,name,currentSprint(id)&$top=100&$skip=0",
                                       std::string("POST /api/agiles/1%201/sprints") + fields));
    EXPECT_EQ(tracker_.requests().back().body, R"({"name":" S ","start":0})");
}

// The first exact match, id 7/1, is the one updated. Its slash is sent as %2F in the post target,
// and an empty new name is still included in the body.
TEST_F(SprintWrites, UpdateChangesTheFirstExactNameAfterReadingEveryPage) {
    tracker_.answer("POST", "/api/agiles/1 1/sprints/7/1", Reply::json(reply_sprint));
    (void)api::update_sprint(client_, "Team", "Old", "", std::nullopt, std::nullopt);
    EXPECT_THAT(targets(),
                ElementsAre("GET /api/agiles?fields=id,name,currentSprint(id)&$top=100&$skip=0",
                            "GET /api/agiles/1%201/sprints?fields=id,name,isCurrent,start,finish&$top=100&$skip=0",
                            std::string("POST /api/agiles/1%201/sprints/7%2F1") + fields));
    EXPECT_EQ(tracker_.requests().back().body, R"({"name":""})");
}

// A blank name, and an update with no values, are refused before any request. An unmatched board
// or sprint name is refused after the lookups but before any post; both matches are
// case-sensitive.
TEST_F(SprintWrites, RefusalsComeBeforeOrInsteadOfThePost) {
    EXPECT_EQ(failure([&] { return api::create_sprint(client_, "Team", " \t", 1, 2); }), ApiError::Kind::invalid);
    EXPECT_EQ(message_, "sprint name is required");
    EXPECT_EQ(failure([&] { return api::update_sprint(client_, "Team", "Old", std::nullopt, std::nullopt, std::nullopt); }),
              ApiError::Kind::invalid);
    EXPECT_EQ(message_, "nothing to update: pass at least one of --name, --start, --finish");
    EXPECT_TRUE(tracker_.requests().empty());

    EXPECT_EQ(failure([&] { return api::create_sprint(client_, "team", "S", std::nullopt, std::nullopt); }),
              ApiError::Kind::board_not_found);
    EXPECT_EQ(failure([&] { return api::update_sprint(client_, "Team", "OLD", "N", std::nullopt, std::nullopt); }),
              ApiError::Kind::sprint_not_found);
    EXPECT_EQ(message_, "sprint 'OLD' not found on board 'Team'");
    EXPECT_TRUE(tracker_.requests("POST", "/api/agiles/1 1/sprints").empty());
}

// A 500 reply surfaces as a client-kind error, and the post is not retried.
TEST_F(SprintWrites, ARefusedPostIsSentOnce) {
    tracker_.answer("POST", "/api/agiles/1 1/sprints", Reply::json("{}", 500));
    EXPECT_EQ(failure([&] { return api::create_sprint(client_, "Team", "S", std::nullopt, std::nullopt); }),
              ApiError::Kind::client);
    EXPECT_EQ(tracker_.requests("POST", "/api/agiles/1 1/sprints").size(), 1U);
}

}  // namespace
