/*
 * Checks `user me`, which prints the signed-in user's login and full name, or the user as JSON.
 * The first test calls commands::user::me directly, with three queued replies taken one per call
 * in order. The second runs the whole command line, including loading the instance and its
 * credentials.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "commands/user/user.hpp"
#include "commands/user/users.hpp"

namespace qlt::testing {
namespace {

class UserMe : public CommandTest {};

TEST_F(UserMe, PrintsTheLoginAndFullNameOrJson) {
    tracker.queue("GET", "/api/users/me", Reply::json(users::kes));
    tracker.queue("GET", "/api/users/me", Reply::json(users::anon));
    tracker.queue("GET", "/api/users/me", Reply::json(users::kes));
    // Runs me with only the json option set; each call takes the next queued reply.
    const auto me = [&](bool json) { return run([&](const auto& c) { commands::user::me(config, {json}, c); }); };
    EXPECT_EQ(me(false).out, "k7 (Kes Trel)\n");
    // An empty full name leaves out the parentheses.
    EXPECT_EQ(me(false).out, "anon\n");
    // JSON drops $type and keeps the other fields in the tracker's order.
    EXPECT_EQ(me(true).out, R"({
  "id": "1-2",
  "login": "k7",
  "fullName": "Kes Trel",
  "email": "k@x.org",
  "banned": true
}
)");
    EXPECT_EQ(targets().front(), std::string("GET /api/users/me") + users::fields);
    // The token goes out as a Bearer Authorization header.
    EXPECT_EQ(tracker.requests().front().header("Authorization"), "Bearer " + std::string(token));
}

TEST_F(UserMe, TheGroupLoadsTheActiveInstanceAndNamesFailures) {
    tracker.answer("GET", "/api/users/me", Reply::json(users::kes));
    // -q and --dry-run do not stop this read: the request is made and the line is still printed.
    EXPECT_EQ(qlt({"-q", "--dry-run", "user", "me"}).out, "k7 (Kes Trel)\n");

    tracker.answer("GET", "/api/users/me", Reply::json(R"({"error":"Not Found"})", 404));
    EXPECT_THAT(qlt({"user", "me"}).error, ::testing::StartsWith("Error: fetch /users/me\n"));

    // An instance with a url but no token fails with a hint to log in.
    files.add_instance("bare", "url: " + tracker.url() + "\n");
    EXPECT_EQ(qlt({"--instance", "bare", "user", "me"}).error,
              "Error: url and token must be set; run 'qlt auth login --base-url <url>'\n");
}

}  // namespace
}  // namespace qlt::testing
