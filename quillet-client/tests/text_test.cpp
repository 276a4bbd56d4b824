#include "quillet_client/text.hpp"

#include <gtest/gtest.h>

namespace {

using quillet_client::text::is_valid_utf8;
using quillet_client::text::Lines;
using quillet_client::text::lower_ascii;
using quillet_client::text::sanitize;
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

TEST(Sanitize, MakesControlAndBidiCharactersVisible) {
    struct Case {
        std::string_view text;
        std::string_view single;
        std::string_view multi;
    };
    const Case cases[] = {
        {"plain caf\xC3\xA9 \xE2\x82\xAC\tend \\u{1b}", "plain caf\xC3\xA9 \xE2\x82\xAC\tend \\u{1b}",
         "plain caf\xC3\xA9 \xE2\x82\xAC\tend \\u{1b}"},
        {"\x1b]52;c;aGk=\x07", "\\u{1b}]52;c;aGk=\\u{7}", "\\u{1b}]52;c;aGk=\\u{7}"},
        {"a\x1b[2Jb", "a\\u{1b}[2Jb", "a\\u{1b}[2Jb"},
        {"one\ntwo\r\nthree", "one\\u{a}two\\u{d}\\u{a}three", "one\ntwo\nthree"},
        {"over\rwrite", "over\\u{d}write", "over\\u{d}write"},
        {std::string_view("nul\0del\x7F", 8), "nul\\u{0}del\\u{7f}", "nul\\u{0}del\\u{7f}"},
        {"c1\xC2\x9B" "2J next\xC2\x85", "c1\\u{9b}2J next\\u{85}", "c1\\u{9b}2J next\\u{85}"},
        {"\xE2\x80\xAE" "evil\xE2\x80\xAC \xE2\x81\xA6x\xE2\x81\xA9", "\\u{202e}evil\\u{202c} \\u{2066}x\\u{2069}",
         "\\u{202e}evil\\u{202c} \\u{2066}x\\u{2069}"},
        {"\xE2\x80\xA9\xE2\x80\x8F", "\xE2\x80\xA9\xE2\x80\x8F", "\xE2\x80\xA9\xE2\x80\x8F"},  // not controls
        {"bad\xFF\xC3", "bad\uFFFD\uFFFD", "bad\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize(c.text), c.single) << c.text;
        EXPECT_EQ(sanitize(c.text, Lines::multi), c.multi) << c.text;
    }
}

// Only A to Z move: their neighbours "@[`{" and every byte of a UTF-8 "É" stay.
TEST(LowerAscii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(lower_ascii("HTTP_Proxy @AZ[`az{ \xC3\x89\xFF"), "http_proxy @az[`az{ \xC3\x89\xFF");
    EXPECT_EQ(lower_ascii(""), "");
}

}  // namespace
