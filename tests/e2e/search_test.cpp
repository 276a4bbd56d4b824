/*
 * End-to-end tests of the search command run qlt against a fake tracker and check both what it
 * prints and the exact requests it sends. The query words become one percent-encoded query,
 * matches are read 100 at a time unless --top limits them, and each found issue then gets its own
 * sprints request. Text output is one tab-separated line per issue with control characters
 * escaped, while --json keeps the tracker's text exact.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

// Every search request starts with this target; tests append the encoded query and the paging
// parameters.
constexpr const char* search_prefix =
    "GET /api/issues?fields=idReadable,summary,customFields(name,value(login,fullName,presentation,name)),"
    "assignee(fullName,login)&query=";

class SearchCommand : public TrackerSession {
protected:
    // B-2 comes first and has one sprint. A-1's sprints lookup answers 404, and the JSON test
    // shows A-1 printed without a sprints key rather than the search failing.
    void serve_two_issues() {
        tracker.answer("GET", "/api/issues",
                       Reply::json(R"([{"idReadable":"B-2","summary":"Login\tpage"},{"idReadable":"A-1","summary":"Fix"}])"));
        tracker.answer("GET", "/api/issues/B-2/sprints", Reply::json(R"([{"id":"1","name":"S1"}])"));
        tracker.answer("GET", "/api/issues/A-1/sprints", Reply::json(R"({"error":"x"})", 404));
    }
};

TEST_F(SearchCommand, JoinsTheWordsAndPrintsOneLinePerIssueInTrackerOrder) {
    serve_two_issues();
    // The words "fix" and "login  page" are joined with one space, and the inner double space
    // survives: each space becomes %20, giving fix%20login%20%20page. The tab inside B-2's summary
    // is printed as is, and lines follow the tracker's order.
    const auto result = qlt({"search", "fix", "login  page"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "B-2\tLogin\tpage\nA-1\tFix\n");
    EXPECT_THAT(targets(), ElementsAre(std::string(search_prefix) + "fix%20login%20%20page&$top=100&$skip=0",
                                       "GET /api/issues/B-2/sprints?fields=id,name&$top=100&$skip=0",
                                       "GET /api/issues/A-1/sprints?fields=id,name&$top=100&$skip=0"));
}

TEST_F(SearchCommand, TopSendsOnlyTopAndJsonPrintsTheRecords) {
    serve_two_issues();
    const auto result = qlt({"--quiet", "search", "--top", "5", "--json", "x"});
    ASSERT_EQ(result.status, 0) << result.err;
    // With --top, the first request carries only $top=5 and no $skip.
    EXPECT_EQ(targets().front(), std::string(search_prefix) + "x&$top=5");
    // Fields the tracker left out come back as defaults: an empty description and customFields,
    // and the sprint's isCurrent, dates and archived flag.
    EXPECT_EQ(result.out, R"([
  {
    "idReadable": "B-2",
    "summary": "Login\tpage",
    "description": "",
    "customFields": [],
    "sprints": [
      {
        "id": "1",
        "name": "S1",
        "isCurrent": false,
        "start": null,
        "finish": null,
        "archived": false
      }
    ]
  },
  {
    "idReadable": "A-1",
    "summary": "Fix",
    "description": "",
    "customFields": []
  }
]
)");
}

TEST_F(SearchCommand, TrackerTextIsEscapedForTheTerminalButExactInJson) {
    tracker.answer("GET", "/api/issues",
                   Reply::json(R"([{"idReadable":"X-1","summary":"a\u001b]52;c;aGk=\u0007\r\nb\u202ec\u009b"}])"));
    tracker.answer("GET", "/api/issues/X-1/sprints", Reply::json("[]"));
    EXPECT_EQ(qlt({"search", "x"}).out, "X-1\ta\\u{1b}]52;c;aGk=\\u{7}\\u{d}\\u{a}b\\u{202e}c\\u{9b}\n");
    const auto json = qlt({"search", "--json", "x"}).out;
    EXPECT_NE(json.find(R"("summary": "a\u001b]52;c;aGk=\u0007\r\nb\u202ec\u009b")"), std::string::npos) << json;
}

TEST_F(SearchCommand, WithoutTopReadsEveryMatch) {
    std::string issues = "[";
    for (int n = 1; n <= 150; ++n) {
        // fmt's doubled braces are literal braces, and only the first entry has no leading comma;
        // n = 2 adds ,{"idReadable":"P-2","summary":"S2"}.
        issues += fmt::format(R"({}{{"idReadable":"P-{}","summary":"S{}"}})", n == 1 ? "" : ",", n, n);
    }
    tracker.answer("GET", "/api/issues", Reply::json(issues + "]"));
    const auto result = qlt({"search", "x"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, ::testing::EndsWith("P-149\tS149\nP-150\tS150\n"));
    std::vector<std::string> pages;
    for (const auto& target : targets()) {
        // Sprint lookups are left out so that only the search pages are compared.
        if (target.starts_with(search_prefix)) {
            pages.push_back(target.substr(std::string_view(search_prefix).size()));
        }
    }
    // 150 matches take exactly two pages, at $skip=0 and $skip=100.
    EXPECT_THAT(pages, ElementsAre("x&$top=100&$skip=0", "x&$top=100&$skip=100"));
}

TEST_F(SearchCommand, NoMatchSaysSo) {
    tracker.answer("GET", "/api/issues", Reply::json("[]"));
    EXPECT_EQ(qlt({"search", "fix", "login", "page"}).out, "No issues match `fix login page`.\n");
    EXPECT_EQ(qlt({"search", "--json", "fix"}).out, "[]\n");
    // --top 0 still exits 0 and sends $top=0.
    EXPECT_EQ(qlt({"search", "--top", "0", "fix"}).status, 0);
    EXPECT_EQ(targets().back(), std::string(search_prefix) + "fix&$top=0");
}

TEST_F(SearchCommand, FailuresCarryTheSearchContext) {
    tracker.answer("GET", "/api/issues", Reply::json(R"({"error":"denied"})", 401));
    const auto result = qlt({"search", "x"});
    EXPECT_EQ(result.status, 1);
    // The context is the search, and the cause gives the status, the full URL with its paging and
    // the tracker's body.
    EXPECT_EQ(result.err, "Error: search\n\nCaused by:\n    HTTP 401 from " + tracker.url() + "/api/issues?fields=" +
                              "idReadable,summary,customFields(name,value(login,fullName,presentation,name)),"
                              "assignee(fullName,login)&query=x&$top=100&$skip=0: {\"error\":\"denied\"}\n");
    EXPECT_EQ(result.out, "");
}

TEST_F(SearchCommand, AnEmptyTokenSendsNothing) {
    // The config is rewritten with an empty token, which qlt rejects like a missing one before any
    // request.
    std::ofstream(config_file()) << "url: \"" << tracker.url() << "\"\ntoken: \"\"\n";
    const auto result = qlt({"search", "x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: url and token must be set; run 'qlt auth login --base-url <url>'\n");
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
