#include <chrono>
#include <string>

#include <gmock/gmock.h>

#include "commands/auth/auth.hpp"
#include "fake_tracker.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/secret.hpp"

namespace qlt::testing {
namespace {

// A tracker that keeps its answer coming a byte at a time is cut off at the whole-request
// limit rather than waited on for as long as it drips.
TEST(LoginTokenCheck, ADrippingAnswerEndsAtTheTimeLimit) {
    FakeTracker tracker;
    Reply dripping = Reply::json(R"({"login":"jane","fullName":"Jane Doe"})");
    dripping.drip = std::chrono::milliseconds(500);
    tracker.answer("GET", "/api/users/me", dripping);
    try {
        static_cast<void>(commands::auth::login::verify_token(tracker.url(), quillet_client::SecretString("tok"),
                                                              std::chrono::milliseconds(300)));
        ADD_FAILURE() << "the check succeeded";
    } catch (const std::exception& error) {
        const auto chain = quillet_client::error_chain(error);
        EXPECT_EQ(chain.front(), "parse " + tracker.url() + "/api/users/me?fields=login,fullName response");
        EXPECT_THAT(chain.back(), ::testing::HasSubstr("timed out"));
    }
}

}  // namespace
}  // namespace qlt::testing
