/*
 * Runs `auth verify` against a fake tracker that answers the current-user endpoint, then checks
 * the printed confirmation, the request's field list and bearer header, and that `--quiet`
 * silences the output.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

constexpr const char* kes = R"({"id":"1-2","login":"k7","fullName":"Kes Trel","email":"k@x.org","banned":false})";

class AuthVerifyBinary : public TrackerSession {};

TEST_F(AuthVerifyBinary, NamesTheUserTheUrlAndTheSource) {
    tracker.answer("GET", "/api/users/me", Reply::json(kes));
    const auto result = qlt({"auth", "verify"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "OK: authenticated as k7 (Kes Trel) on " + tracker.url() + " (" + config_file().string() + ").\n");
    // The requested fields match, in order, the keys of the canned user reply.
    EXPECT_EQ(tracker.requests().front().target, "/api/users/me?fields=id,login,fullName,email,banned");
    EXPECT_EQ(tracker.requests().front().header("Authorization"), std::string("Bearer ") + std::string(token));
    EXPECT_EQ(qlt({"--quiet", "auth", "verify"}).out, "");
}

}  // namespace
}  // namespace qlt::testing
