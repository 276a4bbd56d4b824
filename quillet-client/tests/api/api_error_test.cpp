/*
 * Checks how ApiError variants read as exceptions: their what() text, their debug form, and the
 * messages that raise() yields as collected by failure_chain. For a wrapped ClientError, the chain
 * from raise() is compared with the one throw_client_error gives for the same error, so wrapping
 * adds no level of its own. DailySyncFailure is checked to read as the ApiError it carries while
 * keeping, in order, the steps that finished before it.
 */
#include "quillet_client/api_error.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillet_client/client_error.hpp"
#include "quillet_client/error.hpp"
#include "../failure_chain.hpp"

namespace {

using quillet_client::ClientError;
using quillet_client::testing::failure_chain;
using quillet_client::api::ApiError;
using quillet_client::api::DailySyncFailure;
using testing::ElementsAre;

// A decode ClientError built around a nested runtime_error, so its chain holds both the outer
// message and that cause.
ClientError decode_failure() {
    return ClientError::decode_error("http://t/api/x",
                                     std::make_exception_ptr(std::runtime_error("expected array at line 1 column 1")));
}

TEST(ApiError, OwnVariantsReadAsTheirMessagesWithoutASource) {
    const auto board = ApiError::board_not_found("team");
    const auto sprint = ApiError::sprint_not_found("Sprint 7", "Main");
    // An empty message is kept as is: what() reads empty and the chain is that one empty entry.
    const auto invalid = ApiError::invalid("");
    EXPECT_STREQ(board.what(), "board 'team' not found");
    EXPECT_STREQ(sprint.what(), "sprint 'Sprint 7' not found on board 'Main'");
    EXPECT_STREQ(invalid.what(), "");
    // These variants have no source and wrap no client error, so raising one gives a chain of just
    // its own message.
    for (const auto* error : {&board, &sprint, &invalid}) {
        EXPECT_EQ(error->source(), nullptr);
        EXPECT_EQ(error->client_error(), nullptr);
        EXPECT_THAT(failure_chain([&] { quillet_client::api::raise(*error); }), ElementsAre(error->what()));
    }
}

TEST(ApiError, ClientKindIsTransparent) {
    const auto decode = decode_failure();
    const auto wrapped = ApiError::client(decode);
    EXPECT_EQ(wrapped.kind(), ApiError::Kind::client);
    ASSERT_NE(wrapped.client_error(), nullptr);
    EXPECT_EQ(wrapped.client_error()->kind(), ClientError::Kind::decode);
    // Both chains must match, and the size check confirms they hold exactly the decode message and
    // its nested cause.
    EXPECT_EQ(failure_chain([&] { quillet_client::api::raise(wrapped); }),
              failure_chain([&] { quillet_client::throw_client_error(decode); }));
    EXPECT_EQ(failure_chain([&] { quillet_client::api::raise(wrapped); }).size(), 2U);

    // A status error has no nested cause, so source() is null and the chain is the single HTTP
    // message.
    const auto status = ApiError::client(ClientError::status_error(401, "http://t/api/users/me", "denied"));
    EXPECT_EQ(status.source(), nullptr);
    EXPECT_THAT(failure_chain([&] { quillet_client::api::raise(status); }),
                ElementsAre("HTTP 401 from http://t/api/users/me: denied"));
}

TEST(ApiError, DebugFormNamesTheVariantAndQuotesItsTexts) {
    // A quote inside a text is backslash-escaped in the debug form.
    EXPECT_EQ(ApiError::board_not_found("Te\"am").debug(), R"(BoardNotFound("Te\"am"))");
    EXPECT_EQ(ApiError::sprint_not_found("S 7", "Main").debug(), R"(SprintNotFound("S 7", "Main"))");
    EXPECT_EQ(ApiError::invalid("a\nb").debug(), R"(Invalid("a\nb"))");
    // NUL, an invisible zero-width space and a stray byte are escaped, not written raw.
    EXPECT_EQ(ApiError::invalid(std::string("a\0b\xE2\x80\x8B\xFF", 7)).debug(), R"(Invalid("a\0b\u{200b}\u{fffd}"))");
    const auto status = ClientError::status_error(404, "u", "b");
    // The client variant's debug form wraps the ClientError's own debug text unchanged.
    EXPECT_EQ(ApiError::client(status).debug(), "Client(" + status.debug() + ")");
}

TEST(DailySyncFailure, ReadsAsItsErrorAndKeepsTheCompletedSteps) {
    const DailySyncFailure failure({"logged 30m", "commented"}, ApiError::client(decode_failure()));
    // The failure reads as its wrapped error, raises the same chain as throwing that client error
    // directly, and keeps its completed steps in the order given.
    EXPECT_STREQ(failure.what(), failure.error().what());
    EXPECT_THAT(failure.completed(), ElementsAre("logged 30m", "commented"));
    EXPECT_EQ(failure_chain([&] { quillet_client::api::raise(failure); }),
              failure_chain([&] { quillet_client::throw_client_error(decode_failure()); }));
}

}  // namespace
