/*
 * Table-driven test of encode_component. Letters, digits and -._~ pass unchanged. Every other byte
 * becomes % and two uppercase hex digits, so a space is %20, + is escaped, and a two-byte UTF-8
 * character gives two escapes.
 */
#include "quillet_client/encoding.hpp"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* text;
    const char* encoded;
};

// Each EncodingCase passed to INSTANTIATE_TEST_SUITE_P below runs as its own test instance.
class ComponentEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(ComponentEncoding, EncodesEveryByteOutsideTheUnreservedSet) {
    EXPECT_EQ(quillet_client::encode_component(GetParam().text), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComponentEncoding,
    testing::Values(EncodingCase{"", ""},
                    EncodingCase{"ABC-12", "ABC-12"},
                    EncodingCase{"az.AZ_09~-", "az.AZ_09~-"},
                    EncodingCase{"#Unresolved for:me", "%23Unresolved%20for%3Ame"},
                    EncodingCase{"a/b{c}%d", "a%2Fb%7Bc%7D%25d"},
                    EncodingCase{"a b&c", "a%20b%26c"},
                    EncodingCase{"+=?", "%2B%3D%3F"},
                    EncodingCase{"caf\xC3\xA9", "caf%C3%A9"},
                    EncodingCase{"\x7F\x01", "%7F%01"}));

}  // namespace
