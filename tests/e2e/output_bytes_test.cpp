// Listing output, byte for byte, against replies recorded once: a faster reader, renderer or
// sanitiser must not change a single byte. Run with QLT_WRITE_GOLDEN=1 to record afresh.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

// Summaries that take each path a table cell can: plain ASCII, escapes, wide and combining
// letters, emoji, and control and bidirectional characters that must be made visible.
constexpr const char* summaries[] = {
    "Plain ASCII summary",
    R"(Quotes \" and backslash \\ and a tab\there)",
    "Zeilenumbruch\\nund Umlaute: \u00e4\u00f6\u00fc\u00df",
    "\u65e5\u672c\u8a9e\u306e\u8981\u7d04 wide letters",
    "e\u0301 combining accent and emoji \U0001F680",
    "bell \\u0007 escape \\u001b[31m red",
    "bidi \u202e reversed \u2066 isolate",
    "",
    "A summary long enough that the table has to fit it beside every other column it shows today",
};

// Builds one issue object as JSON text; the summary is pasted in unescaped, so the summaries above
// already hold JSON escapes. Issue 4, for example, gets assignee u1, Type Bug, State In Progress
// and Estimation "4d", while every third issue has a null assignee.
std::string issue_json(int number, const std::string& summary) {
    const std::string assignee =
        number % 3 == 0 ? "null" : fmt::format(R"({{"login":"u{0}","fullName":"User \u00c9{0}"}})", number % 3);
    return fmt::format(
        R"({{"$type":"Issue","idReadable":"OB-{0}","summary":"{1}","customFields":[)"
        R"({{"name":"Type","value":{{"name":"{2}"}}}},{{"name":"State","value":{{"name":"{3}"}}}},)"
        R"({{"name":"Estimation","value":{{"presentation":"{4}d"}}}},{{"name":"Spent time","value":null}},)"
        R"({{"name":"Assignee","value":{5}}}],"assignee":{5}}})",
        number, summary, number % 2 == 0 ? "Bug" : "Task", number % 4 == 0 ? "In Progress" : "Open", number,
        assignee);
}

// Uses the tracker and qlt runner provided by TrackerSession.
class OutputBytes : public TrackerSession {
protected:
    // One /api/issues reply lists all nine issues in order. Odd-numbered issues answer their
    // sprint request with "Sprint n", and even-numbered ones with an empty list.
    void SetUp() override {
        std::string body = "[";
        const int count = static_cast<int>(std::size(summaries));
        for (int n = 1; n <= count; ++n) {
            body += (n == 1 ? "" : ",") + issue_json(n, summaries[n - 1]);
            tracker.answer("GET", fmt::format("/api/issues/OB-{}/sprints", n),
                           Reply::json(n % 2 == 0 ? "[]" : fmt::format(R"([{{"id":"1","name":"Sprint {}"}}])", n)));
        }
        tracker.answer("GET", "/api/issues", Reply::json(body + "]"));
    }

    // With QLT_WRITE_GOLDEN set, the actual bytes are written first and then read back, so that
    // run records the file and passes. Binary mode keeps line endings byte for byte, and a missing
    // file fails the assertion.
    void expect_golden(const std::string& name, const std::string& actual) const {
        const auto path = std::filesystem::path(QLT_SOURCE_DIR) / "tests/e2e/golden" / name;
        if (std::getenv("QLT_WRITE_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary) << actual;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(actual, expected.str()) << name;
    }
};

// The same listing is checked both as a table and as JSON, against separate golden files.
TEST_F(OutputBytes, ListingsMatchTheRecordedBytes) {
    struct Case {
        std::vector<std::string> args;
        const char* golden;
    };
    for (const auto& c : {Case{{"list", "--group-by", "none"}, "list.txt"},
                          Case{{"list", "--group-by", "none", "--json"}, "list.json"}}) {
        // Every run, including a recording run, gets COLUMNS=120, so recorded and checked tables
        // are produced under the same setting.
        const auto result = qlt(c.args, {{"COLUMNS", "120"}});
        ASSERT_EQ(result.status, 0) << result.err;
        expect_golden(c.golden, result.out);
    }
}

}  // namespace
}  // namespace qlt::testing
