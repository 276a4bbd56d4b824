/*
 * Exercises board lookup and sprint listing against a fake tracker that records every request. A
 * board name is resolved through the /api/agiles list, and its sprints are then read from that
 * board's id, percent-encoded in the path. Sprint reads go in pages of 100 and stop after a page
 * shorter than that. A failure on any page throws ApiError and discards the pages already read.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/models/issue.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

// Builds a JSON array of count sprints whose ids run from first to first+count-1. For example,
// (0,2) gives ids "0" and "1", and count 0 gives "[]". The doubled braces are fmt escapes for
// literal braces.
std::string sprints_json(int first, int count) {
    std::string body = "[";
    for (int n = first; n < first + count; ++n) {
        body += fmt::format(R"({}{{"id":"{}","name":"Sprint {}"}})", n == first ? "" : ",", n, n);
    }
    return body + "]";
}

class Boards : public quillet_client::testing::ApiTest {
protected:
    void serve_boards() {
        // Two boards share the name "Team" so that first-match resolution can be tested. The id "1
        // 3" contains a space so that path encoding can be tested.
        tracker_.answer("GET", "/api/agiles",
                        Reply::json(R"([{"id":"1-1","name":"Team"},{"id":"1-2","name":"Team"},{"id":"1 3","name":"Ops"}])"));
    }
};

TEST_F(Boards, ResolveTakesTheFirstExactName) {
    serve_boards();
    // Name matching is exact, and the first of the duplicates wins, so "1-1" is returned rather
    // than "1-2".
    EXPECT_EQ(api::resolve_board(client_, "Team").id, "1-1");
    // Board resolution asks for currentSprint(id) as well, in one page of 100.
    EXPECT_THAT(targets(), ElementsAre("GET /api/agiles?fields=id,name,currentSprint(id)&$top=100&$skip=0"));
    // Matching is case-sensitive, so "team" fails with board_not_found and the quoted name in the
    // message.
    try {
        (void)api::resolve_board(client_, "team");
        FAIL() << "expected BoardNotFound";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::board_not_found);
        EXPECT_STREQ(error.what(), "board 'team' not found");
    }
}

// When the board names a currentSprint, that id alone decides the flag and overrides the sprint's
// own isCurrent. When currentSprint is null, each sprint's isCurrent is kept.
TEST_F(Boards, ListSprintsMarksTheSprintTheBoardNamesCurrent) {
    tracker_.answer("GET", "/api/agiles",
                    Reply::json(R"([{"id":"B","name":"Main","currentSprint":{"id":"s1","$type":"Sprint"}},)"
                                R"({"id":"C","name":"Bare","currentSprint":null}])"));
    const auto sprints = R"([{"id":"s1","name":"Sprint 1"},{"id":"s2","name":"Sprint 2","isCurrent":true}])";
    tracker_.answer("GET", "/api/agiles/B/sprints", Reply::json(sprints));
    tracker_.answer("GET", "/api/agiles/C/sprints", Reply::json(sprints));
    const auto flags = [&](const char* board) {
        std::vector<bool> out;
        for (const auto& sprint : api::list_sprints(client_, board)) {
            out.push_back(sprint.isCurrent);
        }
        return out;
    };
    // s1 is Main's current sprint, so it is true, and s2's own isCurrent:true is overridden to
    // false.
    EXPECT_THAT(flags("Main"), ElementsAre(true, false));
    EXPECT_THAT(flags("Bare"), ElementsAre(false, true));
    (void)api::list_boards(client_);
    EXPECT_THAT(tracker_.requests().back().target, testing::StartsWith("/api/agiles?fields=id,name&"));
}

struct SprintPagingCase {
    int sprints;
    std::vector<std::string> skips;
};

class SprintPaging : public Boards, public testing::WithParamInterface<SprintPagingCase> {};

TEST_P(SprintPaging, ReadsPagesOfAHundredByTheEncodedBoardId) {
    serve_boards();
    const int total = GetParam().sprints;
    // The route is registered under the unencoded path, while the sent target is checked below
    // with the space as %20.
    tracker_.answer("GET", "/api/agiles/1 3/sprints", Reply::json(sprints_json(0, total)));
    const auto sprints = api::list_sprints(client_, "Ops");
    EXPECT_EQ(sprints.size(), static_cast<std::size_t>(total));
    std::vector<std::string> skips;
    for (const auto& request : tracker_.requests("GET", "/api/agiles/1 3/sprints")) {
        EXPECT_THAT(request.target,
                    testing::StartsWith("/api/agiles/1%203/sprints?fields=id,name,isCurrent,start,finish&$top=100&$skip="));
        // The offset 6 is the length of "$skip=", so only the offset value is kept.
        skips.push_back(request.target.substr(request.target.find("$skip=") + 6));
    }
    EXPECT_EQ(skips, GetParam().skips);
    (void)targets();
}

// 99 sprints fit one short page. 100 sprints fill a page, so a second read at skip 100 follows.
// 250 sprints take skips 0, 100 and 200, and the third page holds 50, which ends the read.
INSTANTIATE_TEST_SUITE_P(Counts, SprintPaging,
                         testing::Values(SprintPagingCase{0, {"0"}}, SprintPagingCase{99, {"0"}},
                                         SprintPagingCase{100, {"0", "100"}},
                                         SprintPagingCase{250, {"0", "100", "200"}}));

// The full first page forces a second request, and the 403 on it throws instead of returning the
// 100 sprints already read.
TEST_F(Boards, AFailedLaterPageLosesEverything) {
    tracker_.queue("GET", "/api/agiles/B/sprints", Reply::json(sprints_json(0, 100)));
    tracker_.queue("GET", "/api/agiles/B/sprints", Reply::json("{}", 403));
    EXPECT_THROW((void)api::fetch_all_sprints(client_, "B"), ApiError);
    EXPECT_EQ(tracker_.requests().size(), 2U);
}

// With paging off, the fake returns all 101 sprints to the first request. More than 100 still
// counts as a full page, so a request at skip 100 follows, and its empty reply ends the read with
// 101 sprints.
TEST_F(Boards, AnOverfullPageCountsAsFull) {
    Reply overfull = Reply::json(sprints_json(0, 101));
    overfull.paging = qlt::testing::Paging::none;
    tracker_.queue("GET", "/api/agiles/B/sprints", overfull);
    tracker_.queue("GET", "/api/agiles/B/sprints", Reply::json("[]"));
    EXPECT_EQ(api::fetch_all_sprints(client_, "B").size(), 101U);
    EXPECT_THAT(tracker_.requests().back().target, testing::EndsWith("&$skip=100"));
}

}  // namespace
