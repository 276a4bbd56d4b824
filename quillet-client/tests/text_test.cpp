#include "quillet_client/text.hpp"

#include <gtest/gtest.h>

namespace {

using quillet_client::text::is_valid_utf8;
using quillet_client::text::trim_white_space;

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceOnBothEnds) {
    EXPECT_EQ(trim_white_space("  project: ABC \n"), "project: ABC");
    EXPECT_EQ(trim_white_space("\u3000\u2003x y\u00A0\u2029"), "x y");
    EXPECT_EQ(trim_white_space(" \t "), "");
    EXPECT_EQ(trim_white_space(""), "");
    EXPECT_EQ(trim_white_space("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(trim_white_space("\xFF "), "\xFF");
    EXPECT_EQ(trim_white_space(" a\xFF b\xC2\x85"), "a\xFF b");  // next line is white space
}

TEST(ValidUtf8, RejectsMalformedAndOverlongSequences) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("h\xC3\xA9llo \xE2\x82\xAC"));
    EXPECT_FALSE(is_valid_utf8("\xFF"));
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong "/"
    EXPECT_FALSE(is_valid_utf8("\xE2\x82"));      // cut short
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
}

}  // namespace
