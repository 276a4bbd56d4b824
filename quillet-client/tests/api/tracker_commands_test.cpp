/*
 * Tests apply_command and apply_command_one, which post a command query and issue ids to
 * /api/commands. The query is sent untrimmed, and ids go into the JSON body as idReadable objects
 * without percent-encoding. An empty query with no ids is still posted, and the single-id form
 * sends a one-element issues list.
 */
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/tracker_commands.hpp"

namespace {

using qlt::testing::Reply;
namespace api = quillet_client::api;

class TrackerCommands : public quillet_client::testing::ApiTest {};

TEST_F(TrackerCommands, CommandsCarryTheIdsInTheBodyUnencoded) {
    tracker_.answer("POST", "/api/commands", Reply::json("{}"));
    api::apply_command(client_, " tag x ", {"ABC-1", "A B-2"});
    api::apply_command(client_, "", {});
    api::apply_command_one(client_, "state Open", "ABC-3");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 3U);
    // The target carries no query string; everything travels in the body.
    EXPECT_EQ(requests[0].target, "/api/commands");
    EXPECT_EQ(requests[0].body, R"({"query":" tag x ","issues":[{"idReadable":"ABC-1"},{"idReadable":"A B-2"}]})");
    EXPECT_EQ(requests[1].body, R"({"query":"","issues":[]})");
    EXPECT_EQ(requests[2].body, R"({"query":"state Open","issues":[{"idReadable":"ABC-3"}]})");
    (void)targets();
}

}  // namespace
