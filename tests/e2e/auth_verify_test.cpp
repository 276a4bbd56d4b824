#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

constexpr const char* kes = R"({"id":"1-2","login":"k7","fullName":"Kes Trel","email":"k@x.org","banned":false})";

class AuthVerify : public TrackerSession {};

TEST_F(AuthVerify, NamesTheUserTheUrlAndTheSource) {
    tracker.answer("GET", "/api/users/me", Reply::json(kes));
    const auto result = qlt({"auth", "verify"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "OK: authenticated as k7 (Kes Trel) on " + tracker.url() + " (" + config_file().string() + ").\n");
    EXPECT_EQ(tracker.requests().front().target, "/api/users/me?fields=id,login,fullName,email,banned");
    EXPECT_EQ(tracker.requests().front().header("Authorization"), std::string("Bearer ") + std::string(token));
    EXPECT_EQ(qlt({"--quiet", "auth", "verify"}).out, "");
}

TEST_F(AuthVerify, JsonPrintsEvenWhenQuiet) {
    tracker.answer("GET", "/api/users/me", Reply::json(R"({"id":"1","login":"anon","fullName":"","email":"","banned":false})"));
    const auto result = qlt({"-q", "auth", "verify", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\n  \"ok\": true,\n  \"instance\": \"" + config_file().string() +
                              "\",\n  \"user\": {\n    \"id\": \"1\",\n    \"login\": \"anon\",\n    \"fullName\": \"\",\n"
                              "    \"email\": \"\",\n    \"banned\": false\n  }\n}\n");
    EXPECT_THAT(qlt({"auth", "verify"}).out, ::testing::StartsWith("OK: authenticated as anon on http://"));
}

TEST_F(AuthVerify, InstanceSourceIsLabelledByName) {
    tracker.answer("GET", "/api/users/me", Reply::json(kes));
    const auto store = home.config_home() / "quillet";
    std::filesystem::create_directories(store);
    std::ofstream(store / "config-work.yml") << "url: \"" << tracker.url() << "/\"\ntoken: \"" << token << "\"\n";
    RunOptions options;
    options.env = home.env();
    const auto result = run_qlt({"--instance", "work", "auth", "verify"}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "OK: authenticated as k7 (Kes Trel) on " + tracker.url() + "/ (instance 'work').\n");
}

TEST_F(AuthVerify, ARejectedTokenFailsWithTheStatusError) {
    tracker.answer("GET", "/api/users/me", Reply::json(R"({"error":"unauthorized"})", 401));
    const auto result = qlt({"auth", "verify", "--json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: verify token against /api/users/me\n\nCaused by:\n    HTTP 401 from " + tracker.url() +
                              "/api/users/me?fields=id,login,fullName,email,banned: {\"error\":\"unauthorized\"}\n");
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, ::testing::Not(::testing::HasSubstr(std::string(token))));
}

}  // namespace
}  // namespace qlt::testing
