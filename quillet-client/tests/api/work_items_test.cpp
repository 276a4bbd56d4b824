/*
 * Tests the work-item calls: listing, deleting and adding items on an issue through the fake
 * tracker. The tests check that both ids are percent-encoded as single path segments, which fields
 * each request asks for, the JSON body an add sends, and that a refused delete fails after one
 * request. The last test checks that an add validates its input before anything is sent.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "api_fixture.hpp"
#include "quillet_client/api/work_items.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/work.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

class WorkItems : public quillet_client::testing::ApiTest {
protected:
    // Runs `call` and expects an ApiError of the invalid kind, returning its message. If nothing
    // is thrown it returns "no error", so the caller's EXPECT_EQ fails with readable text.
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

// The space in the issue id becomes %20 and the "/" in the item id becomes %2F, so each id stays
// one path segment. Serializing back fills the absent presentation and fullName with "".
TEST_F(WorkItems, ListAndDeleteEncodeBothIds) {
    tracker_.answer("GET", "/api/issues/A B-1/timeTracking/workItems",
                    Reply::json(R"([{"id":"1-2","date":5,"duration":{"minutes":90},"author":{"login":"u"},"text":"t"}])"));
    tracker_.answer("DELETE", "/api/issues/A B-1/timeTracking/workItems/1/2", Reply::json("", 200));
    const auto items = api::list_work_items(client_, "A B-1");
    api::delete_work_item(client_, "A B-1", "1/2");
    EXPECT_EQ(quillet_client::to_json(items).dump(),
              R"([{"id":"1-2","date":5,"duration":{"minutes":90,"presentation":""},"author":{"login":"u","fullName":""},"text":"t"}])");
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_THAT(sent[0], testing::StartsWith("GET /api/issues/A%20B-1/timeTracking/workItems?fields=id,date,"
                                             "duration(minutes,presentation),author(login,fullName),text"));
    EXPECT_EQ(sent[1], "DELETE /api/issues/A%20B-1/timeTracking/workItems/1%2F2");
}

// A 503 on a delete is not retried: the test expects exactly one request.
TEST_F(WorkItems, ARefusedDeleteIsTheClientErrorSentOnce) {
    tracker_.answer("DELETE", "/api/issues/A-1/timeTracking/workItems/9", Reply::json("{}", 503));
    EXPECT_THROW(api::delete_work_item(client_, "A-1", "9"), ApiError);
    EXPECT_EQ(tracker_.requests().size(), 1U);
}

TEST_F(WorkItems, AddEncodesTheIdInThePath) {
    tracker_.answer("POST", "/api/issues/A B-1/timeTracking/workItems", Reply::json("{}"));
    // The largest 32-bit minute count is written as presentation text "4294967295m", and
    // whitespace-only text passes the description check.
    api::add_work_item(client_, "A B-1", 4294967295U, " ");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].target,
              "/api/issues/A%20B-1/timeTracking/workItems?fields=date,duration(minutes),author(login),text");
    EXPECT_EQ(requests[0].body, R"({"duration":{"presentation":"4294967295m"},"text":" "})");
    (void)targets();
}

// The minutes are checked before the description, and neither failing call reaches the tracker.
TEST_F(WorkItems, AddChecksRunBeforeAnythingIsSent) {
    EXPECT_EQ(invalid_message([&] { api::add_work_item(client_, "A-1", 0, ""); }), "minutes must be positive");
    EXPECT_EQ(invalid_message([&] { api::add_work_item(client_, "A-1", 5, ""); }), "description is required");
    EXPECT_TRUE(tracker_.requests().empty());
}

}  // namespace
