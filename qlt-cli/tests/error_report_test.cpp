#include <gtest/gtest.h>

#include <functional>

#include "qlt/error_report.hpp"
#include "quillet_client/api_error.hpp"
#include "quillet_client/client_error.hpp"
#include "quillet_client/error.hpp"

namespace qlt {
namespace {

using quillet_client::Error;
using quillet_client::with_context;

// Builds an error whose messages, outermost first, are `chain`.
std::string report_of(std::vector<std::string> chain) {
    // The innermost message is thrown first, and each earlier message wraps the previous step in
    // with_context, so calling step raises a chain in the order given. The chain must not be
    // empty, since back() is read.
    try {
        std::function<void()> step = [innermost = chain.back()] { throw Error(innermost); };
        // rbegin() + 1 starts at the second-to-last message, because the last one is already the
        // thrown Error.
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
            step = [context = *it, inner = step] { with_context(context, inner); };
        }
        step();
    } catch (const std::exception& error) {
        return format_error_report(error);
    }
    // Reached only if nothing threw.
    return "not thrown";
}

TEST(ErrorReport, FormatsTheCauseChain) {
    struct Case {
        std::vector<std::string> chain;
        std::string report;
    };
    // In the escape case the bell, the lone CR and the C1 byte become escapes while CR LF ends a
    // line. An outer message keeps its own line break without indenting.
    const Case cases[] = {
        {{"summary is required"}, "Error: summary is required\n"},
        {{"fetch agile boards", "HTTP 401 from X: denied"},
         "Error: fetch agile boards\n\nCaused by:\n    HTTP 401 from X: denied\n"},
        {{"top", "a", "b", "c"}, "Error: top\n\nCaused by:\n    0: a\n    1: b\n    2: c\n"},
        {{"top", "first line\nsecond line"}, "Error: top\n\nCaused by:\n    first line\n    second line\n"},
        {{"top", "a\nmore", "b"}, "Error: top\n\nCaused by:\n    0: a\n       more\n    1: b\n"},
        {{"outer\nstays as written", "cause"}, "Error: outer\nstays as written\n\nCaused by:\n    cause\n"},
        {{"get user", "HTTP 404 from X: \x1b]52;c;aGk=\x07\r\n<p>\rgone\xC2\x9B"},
         "Error: get user\n\nCaused by:\n    HTTP 404 from X: \\u{1b}]52;c;aGk=\\u{7}\n    <p>\\u{d}gone\\u{9b}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report_of(c.chain), c.report);
    }
}

TEST(ErrorReport, ABodyWithANulByteIsShownWhole) {
    // The length 29 is passed explicitly so the string keeps the NUL and the text after it.
    const auto body = std::string("<h1>down\0for maintenance</h1>", 29);
    const auto status = quillet_client::ClientError::status_error(500, "X", body);
    try {
        with_context("fetch", [&] { quillet_client::api::raise(quillet_client::api::ApiError::client(status)); });
    } catch (const std::exception& error) {
        EXPECT_EQ(format_error_report(error),
                  "Error: fetch\n\nCaused by:\n    HTTP 500 from X: <h1>down\\u{0}for maintenance</h1>\n");
    }
    EXPECT_EQ(report_of({"login", "unexpected: " + body}),
              "Error: login\n\nCaused by:\n    unexpected: <h1>down\\u{0}for maintenance</h1>\n");
}

TEST(ErrorReport, NumbersOfTenAndMoreStayRightAligned) {
    std::vector<std::string> chain{"top"};
    for (int i = 0; i < 11; ++i) {
        chain.push_back("c" + std::to_string(i));
    }
    const std::string report = report_of(chain);
    // Eleven causes are numbered 0 to 10. The numbers are right-aligned, so 10 takes one of the
    // four indent spaces.
    EXPECT_NE(report.find("\n    9: c9\n   10: c10\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace qlt
