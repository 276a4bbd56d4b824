/*
 * Checks `auth verify` against a FakeTracker: the request target and its field list, and the
 * success line naming the user, the URL and the config source. It also checks that JSON output
 * ignores -q, that an HTTP 401 is reported without the token, and that an answer reached through a
 * redirect to another origin is refused.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

// The canned user record that the fake users/me endpoint returns.
constexpr const char* kes = R"({"id":"1-2","login":"k7","fullName":"Kes Trel","email":"k@x.org","banned":false})";

class AuthVerify : public CommandTest {};

TEST_F(AuthVerify, NamesTheUserTheUrlAndTheSource) {
    tracker.answer("GET", "/api/users/me", Reply::json(kes));
    // The full name follows the login in parentheses, and the source is given as the instance
    // label.
    EXPECT_EQ(qlt({"auth", "verify"}).out, "OK: authenticated as k7 (Kes Trel) on " + tracker.url() + " (instance 'test').\n");
    EXPECT_EQ(tracker.requests().front().target, "/api/users/me?fields=id,login,fullName,email,banned");
    EXPECT_EQ(qlt({"--quiet", "auth", "verify"}).out, "");

    // With --config the source becomes the file path, and the URL is printed as written, trailing
    // slash included.
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: " + tracker.url() + "/\ntoken: t\n");
    EXPECT_EQ(qlt({"--config", path.string(), "auth", "verify"}).out,
              "OK: authenticated as k7 (Kes Trel) on " + tracker.url() + "/ (" + path.string() + ").\n");
}

TEST_F(AuthVerify, JsonPrintsEvenWhenQuiet) {
    tracker.answer("GET", "/api/users/me",
                   Reply::json(R"({"id":"1","login":"anon","fullName":"","email":"","banned":false})"));
    // --json prints despite -q, and "instance" holds the same source label as the text line.
    EXPECT_EQ(qlt({"-q", "auth", "verify", "--json"}).out,
              "{\n  \"ok\": true,\n  \"instance\": \"instance 'test'\",\n  \"user\": {\n    \"id\": \"1\",\n"
              "    \"login\": \"anon\",\n    \"fullName\": \"\",\n    \"email\": \"\",\n    \"banned\": false\n  }\n}\n");
    // An empty full name drops the parenthesised part after the login.
    EXPECT_THAT(qlt({"auth", "verify"}).out, ::testing::StartsWith("OK: authenticated as anon on http://"));
}

TEST_F(AuthVerify, ARejectedTokenFailsWithTheStatusError) {
    tracker.answer("GET", "/api/users/me", Reply::json(R"({"error":"unauthorized"})", 401));
    const Output result = qlt({"auth", "verify", "--json"});
    // The error carries the status, the full request URL and the response body.
    EXPECT_EQ(result.error, "Error: verify token against /api/users/me\n\nCaused by:\n    HTTP 401 from " +
                                tracker.url() +
                                "/api/users/me?fields=id,login,fullName,email,banned: {\"error\":\"unauthorized\"}\n");
    EXPECT_EQ(result.out, "");
    // The configured token text must not appear anywhere in the error.
    EXPECT_THAT(result.error, ::testing::Not(::testing::HasSubstr(std::string(token))));
}

// The token goes to the base origin only, so another origin's answer proves nothing.
TEST_F(AuthVerify, AnAnswerFromAnotherOriginIsRefused) {
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/api/users/me", Reply::json(kes));
    // A 307 redirect points the token check at a different server.
    tracker.answer("GET", "/api/users/me",
                   Reply::redirect(elsewhere.url() + "/api/users/me?fields=id,login,fullName,email,banned", 307));
    const Output result = qlt({"auth", "verify"});
    const std::string url = tracker.url() + "/api/users/me?fields=id,login,fullName,email,banned";
    const std::string refusal = "the token check was answered by another origin, " + elsewhere.url();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The refusal appears twice in the cause chain, once wrapped as a transport error for the
    // original URL.
    EXPECT_EQ(result.error, "Error: verify token against /api/users/me\n\nCaused by:\n    0: transport error to " + url +
                                ": " + refusal + "\n    1: " + refusal + "\n");
    ASSERT_EQ(elsewhere.requests().size(), 1U);
    // The other origin is reached once, but it receives no Authorization header.
    EXPECT_EQ(elsewhere.requests().at(0).header("Authorization"), std::nullopt);
}

}  // namespace
}  // namespace qlt::testing
