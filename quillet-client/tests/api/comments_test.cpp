/*
 * Checks that add_comment posts {"text":...} to the issue's comments path, with the id
 * percent-encoded and a fields=id,text projection. A refused write must surface as one ApiError
 * holding the status, the full URL and the reply body, after a single request.
 */
#include <string>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/comments.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
namespace api = quillet_client::api;

class Comments : public quillet_client::testing::ApiTest {};

TEST_F(Comments, TheIdIsEncodedInThePath) {
    tracker_.answer("POST", "/api/issues/A B-1/comments", Reply::json("{}"));
    api::add_comment(client_, "A B-1", "");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 1U);
    // The space in "A B-1" is sent as %20, and an empty comment text is still posted as-is.
    EXPECT_EQ(requests[0].target, "/api/issues/A%20B-1/comments?fields=id,text");
    EXPECT_EQ(requests[0].body, R"({"text":""})");
    (void)targets();
}

TEST_F(Comments, ARefusedWriteIsTheClientErrorAndIsNotRepeated) {
    tracker_.answer("POST", "/api/issues/A-1/comments", Reply::json(R"({"error":"forbidden"})", 403));
    try {
        api::add_comment(client_, "A-1", "hi");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        // The message format is "HTTP <status> from <base url><target>: <body>".
        EXPECT_EQ(std::string(error.what()),
                  "HTTP 403 from " + tracker_.url() + R"(/api/issues/A-1/comments?fields=id,text: {"error":"forbidden"})");
    }
    // A 403 on this write is not retried.
    EXPECT_EQ(tracker_.requests().size(), 1U);
}

}  // namespace
