/*
 * Tests the list command against the fake tracker. It covers paging, explicit --top and --skip,
 * the 80-column table layout, query building, grouping order, the shape of the JSON, and how
 * failures are reported. serve_issues registers a search answer and one sprint answer per issue.
 * page_targets keeps only the issue search requests and drops the fixed prefix, so each test
 * compares just the encoded query and the paging.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Sprint requests go to /api/issues/P-n/sprints, so they do not start with this prefix; only
// search requests do.
constexpr const char* page_prefix =
    "GET /api/issues?fields=idReadable,summary,customFields(name,value(login,fullName,presentation,name)),"
    "assignee(fullName,login)&query=";

// Every issue is a Bug assigned to k7 (Kes Trel); the state defaults to Open.
std::string issue_json(const std::string& id, const std::string& summary, const std::string& state = "Open") {
    return fmt::format(R"({{"$type":"Issue","idReadable":"{}","summary":"{}","customFields":[)"
                       R"({{"name":"Type","value":{{"name":"Bug"}}}},{{"name":"State","value":{{"name":"{}"}}}},)"
                       R"({{"name":"Assignee","value":{{"login":"k7","fullName":"Kes Trel"}}}}]}})",
                       id, summary, state);
}

class ListCommand : public TrackerSession {
protected:
    // The listed issues; the fake pages them by $top and $skip.
    void serve_issues(int count) {
        std::string body = "[";
        for (int n = 1; n <= count; ++n) {
            body += (n == 1 ? "" : ",") + issue_json(fmt::format("P-{}", n), fmt::format("Issue {}", n));
        }
        tracker.answer("GET", "/api/issues", Reply::json(body + "]"));
        for (int n = 1; n <= count; ++n) {
            tracker.answer("GET", fmt::format("/api/issues/P-{}/sprints", n), Reply::json(R"([{"id":"1","name":"S1"}])"));
        }
    }

    std::vector<std::string> page_targets() const {
        std::vector<std::string> pages;
        for (const auto& target : targets()) {
            if (target.starts_with(page_prefix)) {
                pages.push_back(target.substr(std::string_view(page_prefix).size()));
            }
        }
        return pages;
    }
};

// 250 issues with a page size of 100 take 3 pages (skip 0, 100, 200), and the last page holds 50.
// Add 250 sprint reads and the total is 253 requests.
TEST_F(ListCommand, PagesThroughEveryMatchWithTheDefaultQuery) {
    serve_issues(250);
    const auto result = qlt({"list", "--group-by", "none"}, {{"QUILLET_LOG", "quillet_client::api=info"}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(page_targets(), ElementsAre("%23Unresolved%20for%3Ame&$top=100&$skip=0",
                                            "%23Unresolved%20for%3Ame&$top=100&$skip=100",
                                            "%23Unresolved%20for%3Ame&$top=100&$skip=200"));
    EXPECT_EQ(tracker.requests().size(), 253U);
    EXPECT_THAT(result.out, HasSubstr("quillet_client::api: fetched issue page skip=0 page_size=100 page_len=100\n"));
    EXPECT_THAT(result.out, HasSubstr("quillet_client::api: fetched issue page skip=200 page_size=100 page_len=50\n"));
    EXPECT_THAT(result.out, HasSubstr("quillet_client::api: issue search complete total=250\n"));
    EXPECT_THAT(result.out, HasSubstr("| 250 | P-250 | Bug  | Open   | N/A        | N/A        | S1     | Kes Trel | Issue 250 |"));
    EXPECT_THAT(result.out, ::testing::EndsWith("\n250 issues\n"));
}

// An explicit --top or --skip sends a single request and logs no paging events. --include-resolved
// drops #Unresolved, leaving just "for:me". page_targets gathers across the three runs, so it ends
// with 3 entries.
TEST_F(ListCommand, TopAndSkipSendOneRequestWithoutPagingEvents) {
    serve_issues(3);
    const auto env = Environment{{"QUILLET_LOG", "quillet_client::api=info"}};
    struct Case {
        std::vector<std::string> options;
        const char* suffix;
    };
    for (const auto& c : {Case{{"--top", "5"}, "&$top=5"}, Case{{"--skip", "10"}, "&$skip=10"},
                          Case{{"--top", "0", "--skip", "2"}, "&$top=0&$skip=2"}}) {
        std::vector<std::string> args{"list", "--include-resolved"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = qlt(args, env);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.out, Not(HasSubstr("fetched issue page")));
        EXPECT_EQ(page_targets().back(), std::string("for%3Ame") + c.suffix);
    }
    EXPECT_EQ(page_targets().size(), 3U);
}

// A terminal of 80 columns: no line is wider, and no word of the status, assignee or title is
// broken inside.
TEST_F(ListCommand, TheTableFitsAnEightyColumnTerminalWithWordsWhole) {
    // A terminal width needs run_qlt with a process of its own.
    const std::string summary = "Crash when the command palette opens after resuming from hibernation";
    tracker.answer("GET", "/api/issues",
                   Reply::json(fmt::format(
                       R"([{{"$type":"Issue","idReadable":"DEMO-112","summary":"{}","customFields":[)"
                       R"({{"name":"Type","value":{{"name":"Bug"}}}},{{"name":"State","value":{{"name":"In Progress"}}}},)"
                       R"({{"name":"Assignee","value":{{"login":"as","fullName":"Alexandra Smith"}}}}]}}])",
                       summary)));
    tracker.answer("GET", "/api/issues/DEMO-112/sprints", Reply::json(R"([{"id":"1","name":"Sprint 3"}])"));
    RunOptions options;
    options.env = home.env();
    options.terminal_width = 80;
    const auto result = run_qlt({"--config", config_file().string(), "list"}, options);
    ASSERT_EQ(result.status, 0) << result.out;
    std::vector<std::string> lines;
    std::istringstream stream(result.out);
    for (std::string line; std::getline(stream, line);) {
        EXPECT_LE(line.size(), 80U) << line;
        lines.push_back(line);
    }
    // Each word must appear somewhere with a space on both sides, so a word split across wrapped
    // lines would fail.
    std::istringstream words("In Progress Alexandra Smith " + summary);
    for (std::string word; words >> word;) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(" " + word + " ") != std::string::npos; }))
            << word << "\n" << result.out;
    }
}

// Each case's query is checked in its encoded form. The board name "  Team  " is trimmed to Team.
// An empty --type adds no term. A raw -q is trimmed and replaces the built query, and a query of
// only whitespace falls back to the default.
TEST_F(ListCommand, BuiltQueriesAndTheRawQuery) {
    tracker.answer("GET", "/api/issues", Reply::json("[]"));
    write_config("board_name: \"  Team  \"\n");
    struct Case {
        std::vector<std::string> args;
        const char* encoded_query;
    };
    for (const auto& c : {
             Case{{"--include-resolved"}, "for%3Ame"},
             Case{{"-a", "unassigned", "-t", "Task"}, "%23Unresolved%20assignee%3A%20unassigned%20Type%3A%20Task"},
             Case{{"--assignee", "kestrel7", "--type", ""}, "%23Unresolved%20for%3A%20kestrel7"},
             Case{{"--sprint", "Sprint 5"}, "%23Unresolved%20for%3Ame%20Board%20Team%3A%20%7BSprint%205%7D"},
             Case{{"-q", "  project: ABC  ", "--include-resolved"}, "project%3A%20ABC"},
             Case{{"--query", " \t "}, "%23Unresolved%20for%3Ame"},
         }) {
        std::vector<std::string> args{"list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = qlt(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(page_targets().back(), std::string(c.encoded_query) + "&$top=100&$skip=0");
    }
}

// A board name of only spaces counts as no board, and the run fails before sending anything.
TEST_F(ListCommand, SprintWithoutABoardFailsBeforeAnyRequest) {
    write_config("board_name: \"   \"\n");
    const auto result = qlt({"list", "--sprint", "Sprint 5"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: sprint filter requires a board: pass --board or set `config set board <name>`\n");
    EXPECT_TRUE(tracker.requests().empty());
}

// At -vv the query is logged before the table header "| # |" is printed.
TEST_F(ListCommand, DebugEventNamesTheQueryBeforeTheTable) {
    tracker.answer("GET", "/api/issues", Reply::json("[]"));
    const auto result = qlt({"-vv", "list"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto event = result.out.find("DEBUG qlt::commands::list: issue query query=\"#Unresolved for:me\"\n");
    EXPECT_NE(event, std::string::npos) << result.out;
    EXPECT_LT(event, result.out.find("| # |"));
    EXPECT_THAT(result.out, Not(HasSubstr("fetched issue page")));
    EXPECT_THAT(result.out, ::testing::EndsWith("\n0 issues\n"));
}

// P-1's sprint request fails with 403. There must be exactly one WARN (the first and last find
// agree), P-1 shows N/A for sprints, and the run still exits 0.
TEST_F(ListCommand, AFailedSprintRequestIsWarnedOnceAndTheListingGoesOn) {
    tracker.answer("GET", "/api/issues",
                   Reply::json("[" + issue_json("P-1", "one") + "," + issue_json("P-2", "two") + "]"));
    tracker.answer("GET", "/api/issues/P-1/sprints", Reply::json(R"({"error":"no"})", 403));
    tracker.answer("GET", "/api/issues/P-2/sprints", Reply::json(R"([{"id":"1","name":"S1"},{"id":"2","name":"S2"}])"));
    const auto result = qlt({"list"}, {{"QUILLET_LOG", "quillet_client::api=warn"}});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string warning = fmt::format(
        " WARN quillet_client::api: could not fetch sprints for issue; continuing issue=\"P-1\" error=HTTP 403 from "
        "{}/api/issues/P-1/sprints?fields=id,name&$top=100&$skip=0: {{\"error\":\"no\"}}\n",
        tracker.url());
    EXPECT_THAT(result.out, HasSubstr(warning));
    EXPECT_EQ(result.out.find(" WARN "), result.out.rfind(" WARN "));
    EXPECT_THAT(result.out, HasSubstr("| 1 | P-1 | Bug  | Open   | N/A        | N/A        | N/A    | Kes Trel | one   |"));
    EXPECT_THAT(result.out, HasSubstr("| 2 | P-2 | Bug  | Open   | N/A        | N/A        | S1, S2 | Kes Trel | two   |"));
    EXPECT_THAT(result.out, ::testing::EndsWith("\n2 issues\n"));
}

// Grouped output sorts A-3 first, then within AB puts the non-numeric AB-x before AB-9 and AB-10
// in numeric order. With --group-by none the tracker's order is kept.
TEST_F(ListCommand, GroupingOrdersTableAndJson) {
    tracker.answer("GET", "/api/issues",
                   Reply::json("[" + issue_json("AB-10", "a") + "," + issue_json("AB-9", "b") + "," +
                               issue_json("A-3", "c") + "," + issue_json("AB-x", "d") + "]"));
    const auto json = qlt({"list", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::vector<std::string> order;
    for (std::size_t at = json.out.find("\"idReadable\": \""); at != std::string::npos;
         at = json.out.find("\"idReadable\": \"", at + 1)) {
        // 15 is the length of "idReadable": " including its quotes, so the substring is the bare
        // id.
        order.push_back(json.out.substr(at + 15, json.out.find('"', at + 15) - at - 15));
    }
    EXPECT_THAT(order, ElementsAre("A-3", "AB-x", "AB-9", "AB-10"));
    const auto kept = qlt({"list", "--group-by", "none"});
    EXPECT_LT(kept.out.find("| 1 | AB-10"), kept.out.find("| 4 | AB-x"));
}

// Custom fields are flattened into the row: State becomes its name and Spent time its
// presentation. A custom field called "summary" does not replace the issue's own summary.
// --custom-fields keeps the raw array after sprints.
TEST_F(ListCommand, JsonRowsAreFlatAndCustomFieldsComeLast) {
    tracker.answer("GET", "/api/issues",
                   Reply::json(R"([{"idReadable":"P-1","summary":"Fix","customFields":[)"
                               R"({"name":"State","value":{"name":"Open"}},{"name":"summary","value":"x"},)"
                               R"({"name":"Spent time","value":{"presentation":"2h","minutes":120}}]}])"));
    tracker.answer("GET", "/api/issues/P-1/sprints", Reply::json("[]"));
    const auto plain = qlt({"list", "--json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, R"([
  {
    "idReadable": "P-1",
    "summary": "Fix",
    "State": "Open",
    "Spent time": "2h",
    "sprints": []
  }
]
)");
    const auto raw = qlt({"list", "--json", "--custom-fields"});
    EXPECT_THAT(raw.out, HasSubstr(R"(    "sprints": [],
    "customFields": [
      {
        "name": "State",)"));
    // A count of one is printed in the singular.
    EXPECT_THAT(qlt({"list", "--custom-fields"}).out, ::testing::EndsWith("\n1 issue\n"));
}

// Queued answers are used in order: an empty result, then a 401 for a paged listing, then a 401
// for a listing with --top. Each 401 gets its own error context.
TEST_F(ListCommand, NoMatchesAndTrackerFailures) {
    tracker.queue("GET", "/api/issues", Reply::json("[]"));
    EXPECT_EQ(qlt({"list", "--json"}).out, "[]\n");
    tracker.queue("GET", "/api/issues", Reply::json(R"({"error":"denied"})", 401));
    const auto paged = qlt({"list"});
    EXPECT_EQ(paged.status, 1);
    EXPECT_THAT(paged.err, ::testing::StartsWith("Error: fetch issues\n"));
    EXPECT_THAT(paged.err, HasSubstr("HTTP 401 from "));
    EXPECT_EQ(paged.out, "");
    tracker.queue("GET", "/api/issues", Reply::json(R"({"error":"denied"})", 401));
    EXPECT_THAT(qlt({"list", "--top", "1"}).err, ::testing::StartsWith("Error: fetch issues page\n"));
}

// Each run makes one search and two sprint reads, so two runs make 6 requests. --quiet, --dry-run
// and --all leave the output unchanged.
TEST_F(ListCommand, QuietDryRunAndAllChangeNothing) {
    serve_issues(2);
    const auto plain = qlt({"list"});
    const auto flags = qlt({"--quiet", "--dry-run", "list", "--all"});
    EXPECT_EQ(plain.out, flags.out);
    EXPECT_EQ(tracker.requests().size(), 6U);
}

}  // namespace
}  // namespace qlt::testing
