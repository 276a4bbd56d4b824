#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "qlt/presentation.hpp"

namespace qlt::presentation {
namespace {

using Json = nlohmann::ordered_json;

// Characters a terminal acts on are escaped, every other character is written as it is, and
// the text reads back unchanged.
TEST(PrettyJson, WritesTerminalControlsAsEscapesThatReadBackUnchanged) {
    struct Case {
        std::string text;
        std::string written;
    };
    // The kept line holds neighbours of the escaped ranges, such as U+200F, U+2028, U+202F, U+2065
    // and U+206A, which must stay literal.
    const Case cases[] = {
        {"csi \u009b2J", R"("csi \u009b2J")"},
        {"\u0080 \u0085 \u009d \u009f", R"("\u0080 \u0085 \u009d \u009f")"},
        {"del \x7f!", R"("del \u007f!")"},
        {"\u202a\u202b\u202c\u202d\u202e", R"("\u202a\u202b\u202c\u202d\u202e")"},
        {"a\u2066b\u2067c\u2068d\u2069", R"("a\u2066b\u2067c\u2068d\u2069")"},
        {"kept: \u00a0 \u00ff \u200f \u2028 \u2029 \u202f \u2065 \u206a \u20ac é 😀 \x7e",
         "\"kept: \u00a0 \u00ff \u200f \u2028 \u2029 \u202f \u2065 \u206a \u20ac é 😀 \x7e\""},
        {"tab\tand \x1b esc", R"("tab\tand \u001b esc")"},
    };
    for (const Case& c : cases) {
        const std::string written = pretty_json(c.text);
        EXPECT_EQ(written, c.written) << c.written;
        EXPECT_EQ(Json::parse(written), Json(c.text)) << c.written;
    }
}

TEST(PrettyJson, EscapesTerminalControlsInKeysAndInTextThatIsNotUtf8) {
    // Keys are escaped as well as values.
    EXPECT_EQ(pretty_json(Json{{"\u202e key", Json::array({"\u009b"})}}),
              "{\n  \"\\u202e key\": [\n    \"\\u009b\"\n  ]\n}");
    // The invalid byte 0xFF becomes U+FFFD, so this output is not expected to parse back to the
    // input.
    EXPECT_EQ(pretty_json(std::string("\xff \u009b \x7f \u2066")), "\"\uFFFD \\u009b \\u007f \\u2066\"");
}

}  // namespace
}  // namespace qlt::presentation
