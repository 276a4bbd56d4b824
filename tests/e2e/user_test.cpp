#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* fields = "?fields=id,login,fullName,email,banned";
constexpr const char* kes = R"({"$type":"User","id":"1-2","login":"k7","fullName":"Kes Trel","email":"k@x.org","banned":true})";
constexpr const char* anon = R"({"id":"1-3","login":"anon","fullName":"","email":"","banned":false})";

class UserCommands : public TrackerSession {};

TEST_F(UserCommands, MePrintsTheLoginAndFullName) {
    tracker.queue("GET", "/api/users/me", Reply::json(kes));
    tracker.queue("GET", "/api/users/me", Reply::json(anon));
    EXPECT_EQ(qlt({"user", "me"}).out, "k7 (Kes Trel)\n");
    EXPECT_EQ(qlt({"user", "me"}).out, "anon\n");
    tracker.queue("GET", "/api/users/me", Reply::json(kes));
    EXPECT_EQ(qlt({"user", "me", "--json"}).out, R"({
  "id": "1-2",
  "login": "k7",
  "fullName": "Kes Trel",
  "email": "k@x.org",
  "banned": true
}
)");
    EXPECT_EQ(targets().front(), std::string("GET /api/users/me") + fields);
}

TEST_F(UserCommands, ListSendsTopAndTheEncodedQuery) {
    tracker.answer("GET", "/api/users", Reply::json("[]"));
    EXPECT_EQ(qlt({"user", "list"}).out, "No users matched.\n");
    EXPECT_EQ(qlt({"user", "list", "--top", "0", "--query", ""}).out, "No users matched.\n");
    EXPECT_EQ(qlt({"user", "list", "--query", "a b&c", "--json"}).out, "[]\n");
    EXPECT_THAT(targets(), ElementsAre(std::string("GET /api/users") + fields + "&$top=50",
                                       std::string("GET /api/users") + fields + "&$top=0",
                                       std::string("GET /api/users") + fields + "&$top=50&query=a%20b%26c"));
}

TEST_F(UserCommands, ListPrintsAThreeColumnTableInTrackerOrder) {
    tracker.answer("GET", "/api/users", Reply::json(std::string("[") + kes + "," + anon + "]"));
    EXPECT_EQ(qlt({"user", "list"}).out,
              "+-------+-----------+---------+\n"
              "| LOGIN | FULL NAME | EMAIL   |\n"
              "+=============================+\n"
              "| k7    | Kes Trel  | k@x.org |\n"
              "|-------+-----------+---------|\n"
              "| anon  |           |         |\n"
              "+-------+-----------+---------+\n");
}

TEST_F(UserCommands, ShowEncodesTheLoginAndPrintsFiveLines) {
    tracker.answer("GET", "/api/users/a b/c", Reply::json(kes));
    const auto result = qlt({"user", "show", "a b/c"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "login:     k7\nfull name: Kes Trel\nemail:     k@x.org\nbanned:    true\nid:        1-2\n");
    EXPECT_THAT(targets(), ElementsAre(std::string("GET /api/users/a%20b%2Fc") + fields));
    tracker.answer("GET", "/api/users/anon", Reply::json(anon));
    EXPECT_THAT(qlt({"user", "show", "anon"}).out, ::testing::HasSubstr("banned:    false\n"));
}

TEST_F(UserCommands, FailuresNameTheirStep) {
    tracker.set_default(Reply::json(R"({"error":"Not Found"})", 404));
    const auto show = qlt({"user", "show", "a b"});
    EXPECT_EQ(show.status, 1);
    EXPECT_THAT(show.err, ::testing::StartsWith("Error: get user a b\n"));
    EXPECT_THAT(qlt({"user", "me"}).err, ::testing::StartsWith("Error: fetch /users/me\n"));
    EXPECT_THAT(qlt({"user", "list"}).err, ::testing::StartsWith("Error: list users\n"));
    tracker.answer("GET", "/api/users", Reply::json(R"({"not":"a list"})"));
    const auto undecodable = qlt({"user", "list"});
    EXPECT_THAT(undecodable.err, ::testing::StartsWith("Error: list users\n\nCaused by:\n    0: decode response from "));
}

}  // namespace
}  // namespace qlt::testing
