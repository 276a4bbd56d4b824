#include "quillet_client/token.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"

namespace quillet_client {
namespace {

TEST(Token, RefusesControlCharactersWithoutShowingTheToken) {
    for (const char* token : {"perm:abc.DEF=", "caf\xC3\xA9 with space"}) {
        EXPECT_NO_THROW(check_token(SecretString(token))) << token;
    }
    for (const char* token : {"secret\r\nHost: evil", "secret\n", "secret\r", "tab\tsecret", "del\x7Fsecret",
                              "c1\xC2\x85secret"}) {
        try {
            check_token(SecretString(token));
            ADD_FAILURE() << token;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("secret"))) << token;
        }
    }
    // Every client is made through here, so no command can send such a token.
    EXPECT_THROW(Client("http://127.0.0.1:9", SecretString("a\r\nX-Injected: 1")), Error);
}

}  // namespace
}  // namespace quillet_client
