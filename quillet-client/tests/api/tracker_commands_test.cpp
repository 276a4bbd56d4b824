#include <string>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/commands_comments_work.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
namespace api = quillet_client::api;

class Writes : public quillet_client::testing::ApiTest {
protected:
    std::string invalid_message(auto&& call) {
        try {
            call();
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
            return error.what();
        }
        return "no error";
    }
};

TEST_F(Writes, CommandsCarryTheIdsInTheBodyUnencoded) {
    tracker_.answer("POST", "/api/commands", Reply::json("{}"));
    api::apply_command(client_, " tag x ", {"ABC-1", "A B-2"});
    api::apply_command(client_, "", {});
    api::apply_command_one(client_, "state Open", "ABC-3");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].target, "/api/commands");
    EXPECT_EQ(requests[0].body, R"({"query":" tag x ","issues":[{"idReadable":"ABC-1"},{"idReadable":"A B-2"}]})");
    EXPECT_EQ(requests[1].body, R"({"query":"","issues":[]})");
    EXPECT_EQ(requests[2].body, R"({"query":"state Open","issues":[{"idReadable":"ABC-3"}]})");
    (void)targets();
}

TEST_F(Writes, CommentsAndWorkItemsEncodeTheIdInThePath) {
    tracker_.answer("POST", "/api/issues/A B-1/comments", Reply::json("{}"));
    tracker_.answer("POST", "/api/issues/A B-1/timeTracking/workItems", Reply::json("{}"));
    api::add_comment(client_, "A B-1", "");
    api::add_work_item(client_, "A B-1", 4294967295U, " ");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].target, "/api/issues/A%20B-1/comments?fields=id,text");
    EXPECT_EQ(requests[0].body, R"({"text":""})");
    EXPECT_EQ(requests[1].target,
              "/api/issues/A%20B-1/timeTracking/workItems?fields=date,duration(minutes),author(login),text");
    EXPECT_EQ(requests[1].body, R"({"duration":{"presentation":"4294967295m"},"text":" "})");
    (void)targets();
}

TEST_F(Writes, WorkItemChecksRunBeforeAnythingIsSent) {
    EXPECT_EQ(invalid_message([&] { api::add_work_item(client_, "A-1", 0, ""); }), "minutes must be positive");
    EXPECT_EQ(invalid_message([&] { api::add_work_item(client_, "A-1", 5, ""); }), "description is required");
    EXPECT_TRUE(tracker_.requests().empty());
}

TEST_F(Writes, ARefusedWriteIsTheClientErrorAndIsNotRepeated) {
    tracker_.answer("POST", "/api/issues/A-1/comments", Reply::json(R"({"error":"forbidden"})", 403));
    try {
        api::add_comment(client_, "A-1", "hi");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "HTTP 403 from " + tracker_.url() + R"(/api/issues/A-1/comments?fields=id,text: {"error":"forbidden"})");
    }
    EXPECT_EQ(tracker_.requests().size(), 1U);
}

}  // namespace
