/*
 * Checks `user show`, which fetches one user by login and prints five labelled lines, or fails
 * with an error naming the login.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "commands/user/users.hpp"

namespace qlt::testing {
namespace {

class UserShow : public CommandTest {};

TEST_F(UserShow, EncodesTheLoginAndPrintsFiveLines) {
    // The answer is registered under the unencoded path, while the target checked below shows the
    // space and slash percent-encoded.
    tracker.answer("GET", "/api/users/a b/c", Reply::json(users::kes));
    const auto result = qlt({"user", "show", "a b/c"});
    ASSERT_EQ(result.error, "");
    // Values share one column, banned prints true or false, and id comes last.
    EXPECT_EQ(result.out, "login:     k7\nfull name: Kes Trel\nemail:     k@x.org\nbanned:    true\nid:        1-2\n");
    EXPECT_THAT(targets(), ::testing::ElementsAre(std::string("GET /api/users/a%20b%2Fc") + users::fields));
    tracker.answer("GET", "/api/users/anon", Reply::json(users::anon));
    EXPECT_THAT(qlt({"user", "show", "anon"}).out, ::testing::HasSubstr("banned:    false\n"));
}

TEST_F(UserShow, AFailureNamesTheLogin) {
    tracker.set_default(Reply::json(R"({"error":"Not Found"})", 404));
    const auto show = qlt({"user", "show", "a b"});
    // A failed fetch exits with status 1, and the error names the login as typed.
    EXPECT_EQ(show.status, 1);
    EXPECT_THAT(show.error, ::testing::StartsWith("Error: get user a b\n"));
}

}  // namespace
}  // namespace qlt::testing
