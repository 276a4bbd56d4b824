/*
 * Tests user reads and the user list. get_user_me and get_user request the same field list, and
 * get_user percent-encodes the login as a single path segment. list_users puts $top before an
 * optional query parameter. A reply that is not a list fails as an ApiError carrying the client
 * decode error and a source.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/users.hpp"
#include "quillet_client/models.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

class Users : public quillet_client::testing::ApiTest {};

// The reply includes $type and ringId, which are not requested, to show that extra keys do not
// stop decoding.
constexpr const char* user_json = R"({"$type":"User","id":"1-1","login":"k7","fullName":"Kes","email":"k@x","banned":true,"ringId":"r"})";

// The login "a b/c" is registered raw but sent as a%20b%2Fc, so the slash stays inside one path
// segment.
TEST_F(Users, UserReadsUseTheirPathsAndEncodeTheLogin) {
    tracker_.answer("GET", "/api/users/me", Reply::json(user_json));
    tracker_.answer("GET", "/api/users/a b/c", Reply::json(user_json));
    const auto me = api::get_user_me(client_);
    EXPECT_EQ(me.login, "k7");
    EXPECT_TRUE(me.banned);
    (void)api::get_user(client_, "a b/c");
    EXPECT_THAT(targets(), ElementsAre("GET /api/users/me?fields=id,login,fullName,email,banned",
                                       "GET /api/users/a%20b%2Fc?fields=id,login,fullName,email,banned"));
}

// An absent or empty query adds no query parameter, while a whitespace-only query is sent,
// encoded. A top of 0 is still sent, and & in the query is sent as %26.
TEST_F(Users, UserListSendsTheQueryOnlyWhenNotEmpty) {
    tracker_.answer("GET", "/api/users", Reply::json("[]"));
    (void)api::list_users(client_, std::nullopt, 50);
    (void)api::list_users(client_, std::string(), 0);
    (void)api::list_users(client_, std::string("a b&c"), 7);
    (void)api::list_users(client_, std::string("  "), 7);
    const auto requests = tracker_.requests();
    std::vector<std::string> sent;
    for (const auto& request : requests) {
        sent.push_back(request.target);
    }
    // The published description lists no `query` for /users, so it is not checked against it.
    EXPECT_THAT(sent, ElementsAre("/api/users?fields=id,login,fullName,email,banned&$top=50",
                                  "/api/users?fields=id,login,fullName,email,banned&$top=0",
                                  "/api/users?fields=id,login,fullName,email,banned&$top=7&query=a%20b%26c",
                                  "/api/users?fields=id,login,fullName,email,banned&$top=7&query=%20%20"));
}

// The decode failure is reachable both through client_error() and through source().
TEST_F(Users, UndecodableUserListIsTheDecodeError) {
    tracker_.answer("GET", "/api/users", Reply::json(R"({"not":"a list"})"));
    try {
        (void)api::list_users(client_, std::nullopt, 50);
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        ASSERT_NE(error.client_error(), nullptr);
        EXPECT_EQ(error.client_error()->kind(), quillet_client::ClientError::Kind::decode);
        EXPECT_NE(error.source(), nullptr);
    }
}

}  // namespace
