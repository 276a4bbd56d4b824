/*
 * Checks that sha256_hex returns 64 lowercase hex digits for the empty input and a short one. It
 * also covers a NUL followed by a byte above 0x7F, and a million bytes spanning many blocks.
 */
#include "quillet_client/digest.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillet_client::sha256_hex;

TEST(Sha256Hex, MatchesKnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Bytes after a NUL and bytes above 0x7F count too.
    EXPECT_EQ(sha256_hex(std::string("a\0b\xFF", 4)),
              "a37cc3026aae4d519e0b19c298fa913b4dccfdf0658cbccbb7deaa0226d5acdb");
    EXPECT_EQ(sha256_hex(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
