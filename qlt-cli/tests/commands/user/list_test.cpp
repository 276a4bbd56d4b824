/*
 * Checks `user list`: the query string it sends, the three-column table in the order the tracker
 * returns users, and the step named when it fails. users::fields and the sample users come from
 * the shared header for the user tests.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "commands/user/users.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

class UserList : public CommandTest {};

TEST_F(UserList, SendsTopAndTheEncodedQuery) {
    tracker.answer("GET", "/api/users", Reply::json("[]"));
    EXPECT_EQ(qlt({"user", "list"}).out, "No users matched.\n");
    // --top 0 is sent as given, and an empty --query adds no query parameter.
    EXPECT_EQ(qlt({"user", "list", "--top", "0", "--query", ""}).out, "No users matched.\n");
    // The query is percent-encoded, space as %20 and & as %26, and no users in JSON is an empty
    // array.
    EXPECT_EQ(qlt({"user", "list", "--query", "a b&c", "--json"}).out, "[]\n");
    const std::string base = std::string("GET /api/users") + users::fields;
    // targets() lists every request in order, one per command above; with no --top the default is
    // 50.
    EXPECT_THAT(targets(), ElementsAre(base + "&$top=50", base + "&$top=0", base + "&$top=50&query=a%20b%26c"));
}

TEST_F(UserList, PrintsAThreeColumnTableInTrackerOrder) {
    tracker.answer("GET", "/api/users", Reply::json(std::string("[") + users::kes + "," + users::anon + "]"));
    // Users keep the tracker's order, and an empty full name or email leaves a blank cell.
    EXPECT_EQ(qlt({"user", "list"}).out,
              "+-------+-----------+---------+\n"
              "| LOGIN | FULL NAME | EMAIL   |\n"
              "+=============================+\n"
              "| k7    | Kes Trel  | k@x.org |\n"
              "|-------+-----------+---------|\n"
              "| anon  |           |         |\n"
              "+-------+-----------+---------+\n");
}

TEST_F(UserList, FailuresNameTheStep) {
    // A default 404 reply makes the first request fail under the 'list users' step.
    tracker.set_default(Reply::json(R"({"error":"Not Found"})", 404));
    EXPECT_THAT(qlt({"user", "list"}).error, ::testing::StartsWith("Error: list users\n"));
    tracker.answer("GET", "/api/users", Reply::json(R"({"not":"a list"})"));
    // A body that is not an array fails to decode, and the numbered causes start with the decode
    // step.
    EXPECT_THAT(qlt({"user", "list"}).error,
                ::testing::StartsWith("Error: list users\n\nCaused by:\n    0: decode response from "));
}

}  // namespace
}  // namespace qlt::testing
