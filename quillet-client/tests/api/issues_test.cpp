/*
 * Tests the issue functions of the client against the fake tracker held by the ApiTest fixture as
 * tracker_. targets() lists the sent requests as "METHOD target" strings. IssueSearch covers query
 * encoding, the optional $top and $skip, the sprint request sent for each listed issue, and paging
 * in fetch_issues_all. IssueWrites covers the bodies of create, update and delete, and the checks
 * that create makes before sending. Most tests check both the decoded result and the exact
 * requests.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/models/issue.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

// Prefix of every issue list request in these tests; it carries the same fields as
// api::ISSUE_LIST_FIELDS. The percent-encoded query follows, then $top and $skip, each only when
// given.
constexpr const char* issue_page = "GET /api/issues?fields=idReadable,summary,customFields(name,value(login,fullName,presentation,name)),assignee(fullName,login)&query=";

// Builds a JSON array of count issues numbered from first; issues_json(1, 2) gives P-1 with
// summary S1, then P-2 with summary S2. The comma goes before every element except the first, so
// count 0 gives "[]".
std::string issues_json(int first, int count) {
    std::string body = "[";
    for (int n = first; n < first + count; ++n) {
        body += fmt::format(R"({}{{"$type":"Issue","idReadable":"P-{}","summary":"S{}","customFields":[]}})",
                            n == first ? "" : ",", n, n);
    }
    return body + "]";
}

class IssueSearch : public quillet_client::testing::ApiTest {
protected:
    // Answers the sprint list of P-first to P-(first+count-1) with one sprint each (id sn, name
    // "Sprint n"), so a test can check that each issue got exactly one sprint.
    void serve_sprints_for(int first, int count) {
        for (int n = first; n < first + count; ++n) {
            tracker_.answer("GET", fmt::format("/api/issues/P-{}/sprints", n),
                            Reply::json(fmt::format(R"([{{"id":"s{}","name":"Sprint {}"}}])", n, n)));
        }
    }
};

// "[]" yields no issues, so no sprint requests follow and targets() holds only the five page
// requests.
TEST_F(IssueSearch, PageParametersAreSentOnlyWhenGivenTopFirst) {
    tracker_.answer("GET", "/api/issues", Reply::json("[]"));
    (void)api::fetch_issues_page(client_, "#Unresolved for:me", std::nullopt, std::nullopt);
    (void)api::fetch_issues_page(client_, "", 5, std::nullopt);
    (void)api::fetch_issues_page(client_, "x", std::nullopt, 10);
    (void)api::fetch_issues_page(client_, "x", 0, 200);
    (void)api::fetch_issues_all(client_, "caf\xC3\xA9 #1");
    // Encoding maps '#' to %23, space to %20, ':' to %3A and the UTF-8 bytes of é to %C3%A9. $top
    // is sent even when it is 0, and $top comes before $skip. fetch_issues_all starts at
    // $top=100&$skip=0.
    EXPECT_THAT(targets(), ElementsAre(std::string(issue_page) + "%23Unresolved%20for%3Ame",
                                       std::string(issue_page) + "&$top=5",
                                       std::string(issue_page) + "x&$skip=10",
                                       std::string(issue_page) + "x&$top=0&$skip=200",
                                       std::string(issue_page) + "caf%C3%A9%20%231&$top=100&$skip=0"));
}

// P-2's sprint request fails with 404, yet all three issues come back and only P-2's sprints are
// empty.
TEST_F(IssueSearch, EachIssueGetsItsSprintsAndAFailedSprintRequestOnlyCostsThoseSprints) {
    tracker_.answer("GET", "/api/issues", Reply::json(issues_json(1, 3)));
    tracker_.answer("GET", "/api/issues/P-1/sprints", Reply::json(R"([{"id":"1","name":"A"},{"id":"2","name":"B"}])"));
    tracker_.answer("GET", "/api/issues/P-2/sprints", Reply::json(R"({"error":"gone"})", 404));
    tracker_.answer("GET", "/api/issues/P-3/sprints", Reply::json("[]"));

    const auto issues = api::fetch_issues_page(client_, "q", std::nullopt, std::nullopt);

    ASSERT_EQ(issues.size(), 3U);
    EXPECT_EQ(issues[0].idReadable, "P-1");
    ASSERT_EQ(issues[0].sprints.size(), 2U);
    EXPECT_EQ(issues[0].sprints[1].name, "B");
    // The listing asks sprints only for id,name, so no board data is present and isCurrent stays
    // false.
    EXPECT_FALSE(issues[0].sprints[1].isCurrent);
    EXPECT_TRUE(issues[1].sprints.empty());
    EXPECT_TRUE(issues[2].sprints.empty());
    const auto sent = targets();
    // One page request plus one sprint request per issue, sent in issue order; the sprint lists
    // are themselves paged at 100.
    ASSERT_EQ(sent.size(), 4U);
    EXPECT_EQ(sent[1], "GET /api/issues/P-1/sprints?fields=id,name&$top=100&$skip=0");
    EXPECT_EQ(sent[2], "GET /api/issues/P-2/sprints?fields=id,name&$top=100&$skip=0");
}

// The readable id becomes a single path segment: the space turns into %20 and the slash into %2F.
TEST_F(IssueSearch, SprintRequestEncodesTheReadableId) {
    tracker_.answer("GET", "/api/issues", Reply::json(R"([{"idReadable":"A B/1","summary":"s"}])"));
    (void)api::fetch_issues_page(client_, "q", std::nullopt, std::nullopt);
    EXPECT_EQ(tracker_.requests().back().target, "/api/issues/A%20B%2F1/sprints?fields=id,name&$top=100&$skip=0");
}

// The message is "HTTP <status> from <base url><target>: <body>", with the body kept as the
// tracker sent it.
TEST_F(IssueSearch, AFailedPageIsTheClientErrorUnchangedAndSendsNothingMore) {
    tracker_.answer("GET", "/api/issues", Reply::json(R"({"error":"unauthorized"})", 401));
    try {
        (void)api::fetch_issues_page(client_, "q", 100, 0);
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::client);
        EXPECT_EQ(std::string(error.what()),
                  fmt::format("HTTP 401 from {}/api/issues?fields={}&query=q&$top=100&$skip=0: {{\"error\":\"unauthorized\"}}",
                              tracker_.url(), api::ISSUE_LIST_FIELDS));
    }
    // The failed page yields no issues, so no sprint requests follow.
    EXPECT_EQ(tracker_.requests().size(), 1U);
}

// matches is how many issues the tracker holds; skips lists the $skip expected on each page
// request, in order.
struct PagingCase {
    int matches;
    std::vector<int> skips;
};

class Paging : public IssueSearch, public testing::WithParamInterface<PagingCase> {};

// The /api/issues reply keeps its default paging, so each request gets the $top/$skip slice of the
// matches issues.
TEST_P(Paging, PagesOfAHundredUntilAShortPage) {
    const int matches = GetParam().matches;
    tracker_.answer("GET", "/api/issues", Reply::json(issues_json(1, matches)));
    serve_sprints_for(1, matches);

    const auto issues = api::fetch_issues_all(client_, "q");

    ASSERT_EQ(issues.size(), static_cast<std::size_t>(matches));
    for (int n = 0; n < matches; ++n) {
        EXPECT_EQ(issues[static_cast<std::size_t>(n)].idReadable, fmt::format("P-{}", n + 1));
        ASSERT_EQ(issues[static_cast<std::size_t>(n)].sprints.size(), 1U);
    }
    std::vector<int> skips;
    for (const auto& request : tracker_.requests("GET", "/api/issues")) {
        EXPECT_THAT(request.target, testing::HasSubstr("&$top=100&$skip="));
        skips.push_back(std::stoi(request.target.substr(request.target.find("$skip=") + 6)));
    }
    EXPECT_EQ(skips, GetParam().skips);
    // Requests = page requests + one sprint request per issue; for 250 that is 3 + 250.
    EXPECT_EQ(tracker_.requests().size(), GetParam().skips.size() + static_cast<std::size_t>(matches));
}

// 0 and 99 end after one short page. Exactly 100 needs a second, empty page before the end is
// known. 250 ends on a third page of 50.
INSTANTIATE_TEST_SUITE_P(Counts, Paging,
                         testing::Values(PagingCase{0, {0}}, PagingCase{99, {0}}, PagingCase{100, {0, 100}},
                                         PagingCase{250, {0, 100, 200}}));

// With paging none, the first reply returns all 103 issues. That page is not short, so another
// page is read, and $skip still advances by 100, not by 103.
TEST_F(IssueSearch, AnOverfullPageStillAdvancesByThePageSize) {
    Reply overfull = Reply::json(issues_json(1, 103));
    overfull.paging = qlt::testing::Paging::none;
    tracker_.queue("GET", "/api/issues", overfull);
    tracker_.queue("GET", "/api/issues", Reply::json("[]"));
    serve_sprints_for(1, 103);
    EXPECT_EQ(api::fetch_issues_all(client_, "q").size(), 103U);
    const auto pages = tracker_.requests("GET", "/api/issues");
    ASSERT_EQ(pages.size(), 2U);
    EXPECT_THAT(pages[1].target, testing::EndsWith("&$top=100&$skip=100"));
}

// The first page returns 100 of the 150 issues and the second page gets 403. The error names the
// failing page's target, and no partial list is returned.
TEST_F(IssueSearch, AFailedLaterPageDropsTheEarlierPages) {
    tracker_.queue("GET", "/api/issues", Reply::json(issues_json(1, 150)));
    tracker_.queue("GET", "/api/issues", Reply::json(R"({"error":"denied"})", 403));
    serve_sprints_for(1, 100);
    try {
        (void)api::fetch_issues_all(client_, "q");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::client);
        EXPECT_THAT(std::string(error.what()), testing::StartsWith("HTTP 403 from "));
        EXPECT_THAT(std::string(error.what()), testing::HasSubstr("&$top=100&$skip=100: "));
    }
    // 2 page requests plus the 100 sprint requests made for the first page before the failure.
    EXPECT_EQ(tracker_.requests().size(), 102U);
}

// isCurrent is true only when the sprint's own board lists that sprint's id as current. Sprint 1
// on b1, current 1: true. Sprint 2 on b1: false. Sprint 3, whose board has a null current sprint:
// false. Sprint 4, with no board: false. A null finish decodes as absent.
TEST_F(IssueSearch, IssueSprintsAskForEveryMember) {
    // The tracker marks the current sprint on its board, each sprint of an issue on its own board.
    tracker_.answer("GET", "/api/issues/A-1/sprints",
                    Reply::json(R"([{"id":"1","name":"S","start":10,"finish":null,"archived":true,)"
                                R"("agile":{"id":"b1","currentSprint":{"id":"1"}}},)"
                                R"({"id":"2","name":"Other","agile":{"id":"b1","currentSprint":{"id":"1"}}},)"
                                R"({"id":"3","name":"Unmarked","agile":{"id":"b2","currentSprint":null}},)"
                                R"({"id":"4","name":"No board"}])"));
    const auto sprints = api::list_issue_sprints(client_, "A-1");
    ASSERT_EQ(sprints.size(), 4U);
    EXPECT_TRUE(sprints[0].isCurrent);
    EXPECT_EQ(sprints[0].start, 10);
    EXPECT_FALSE(sprints[0].finish);
    for (const auto& unmarked : {sprints[1], sprints[2], sprints[3]}) {
        EXPECT_FALSE(unmarked.isCurrent) << unmarked.name;
    }
    EXPECT_THAT(targets(), ElementsAre("GET /api/issues/A-1/sprints?fields=id,name,start,finish,archived,"
                                       "agile(id,currentSprint(id))&$top=100&$skip=0"));
}

// Fixture for create, update and delete. The tracker's create reply keeps its summary untrimmed.
class IssueWrites : public quillet_client::testing::ApiTest {
protected:
    static constexpr const char* created = R"({"idReadable":"ABC-7","summary":"  Fix it ","customFields":[]})";
    // Fields requested in the reply of each create or update.
    static constexpr const char* write_fields =
        "?fields=idReadable,summary,customFields(name,value(login,fullName,presentation,name))";

    // The project list lets create resolve the short name ABC to id 0-7.
    void serve_projects() {
        tracker_.answer("GET", "/api/admin/projects", Reply::json(R"([{"id":"0-1","shortName":"XY"},{"id":"0-7","shortName":"ABC"}])"));
        tracker_.answer("POST", "/api/issues", Reply::json(created));
    }
    // Returns the message of the expected invalid ApiError, or "no error" when create succeeds.
    // Any other kind of ApiError fails the kind check before its message is returned.
    std::string invalid_message(const api::CreateIssueRequest& request) {
        try {
            (void)api::create_issue(client_, request);
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
            return error.what();
        }
        return "no error";
    }
};

// Request order is project short name, summary, description, type, assignee. The cases show:
// summary sent untrimmed; a blank type left out; an empty description left out; a non-empty
// description kept with its newline; type and assignee trimmed, including the ideographic space
// before "me".
TEST_F(IssueWrites, CreateSendsProjectSummaryThenOptionalKeysInOrder) {
    serve_projects();
    struct Case {
        api::CreateIssueRequest request;
        const char* body;
    };
    const Case cases[] = {
        {{"ABC", "  Fix it ", "", std::nullopt, std::nullopt}, R"({"project":{"id":"0-7"},"summary":"  Fix it "})"},
        {{"ABC", "S", "", std::string("  "), std::nullopt}, R"({"project":{"id":"0-7"},"summary":"S"})"},
        {{"ABC", "S", "Body\n", std::string(" Task "), std::string("user1")},
         R"({"project":{"id":"0-7"},"summary":"S","description":"Body\n","customFields":[)"
         R"({"name":"Type","$type":"SingleEnumIssueCustomField","value":{"name":"Task"}},)"
         R"({"name":"Assignee","$type":"SingleUserIssueCustomField","value":{"login":"user1"}}]})"},
        {{"ABC", "S", "", std::nullopt, std::string("\u3000me")},
         R"({"project":{"id":"0-7"},"summary":"S","customFields":[)"
         R"({"name":"Assignee","$type":"SingleUserIssueCustomField","value":{"login":"me"}}]})"},
    };
    for (const auto& c : cases) {
        const auto issue = api::create_issue(client_, c.request);
        EXPECT_EQ(issue.idReadable, "ABC-7");
        EXPECT_EQ(tracker_.requests().back().body, c.body);
    }
    // Entry 0 is the project list request, so entry 1 is the first create.
    EXPECT_EQ(targets()[1], std::string("POST /api/issues") + write_fields);
}

// A blank summary is reported even when the project is also blank, so summary is checked first.
// Blank inputs fail before any request.
TEST_F(IssueWrites, CreateChecksSummaryThenProjectBeforeAnyRequest) {
    serve_projects();
    EXPECT_EQ(invalid_message({" ", "   ", "", {}, {}}), "summary is required");
    EXPECT_EQ(invalid_message({" \t", "S", "", {}, {}}), "project short name is required");
    EXPECT_TRUE(tracker_.requests().empty());
    // Short names match case-sensitively, so "abc" misses ABC. The project list is fetched, but no
    // issue is posted.
    EXPECT_EQ(invalid_message({"abc", "S", "", {}, {}}), "project 'abc' not found");
    EXPECT_TRUE(tracker_.requests("POST", "/api/issues").empty());
}

// Update sends only the texts it is given. An empty string is still sent, while nullopt is left
// out. Delete uses the encoded path without a fields query.
TEST_F(IssueWrites, UpdateSendsOnlyTheGivenTextsAndDeleteUsesThePlainPath) {
    tracker_.answer("POST", "/api/issues/AB 1/2", Reply::json(created));
    tracker_.answer("DELETE", "/api/issues/AB 1/2", Reply::json(""));
    (void)api::update_issue(client_, "AB 1/2", std::string("New"), std::nullopt);
    (void)api::update_issue(client_, "AB 1/2", std::nullopt, std::string());
    (void)api::update_issue(client_, "AB 1/2", std::string(""), std::string("d"));
    api::delete_issue(client_, "AB 1/2");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].body, R"({"summary":"New"})");
    EXPECT_EQ(requests[1].body, R"({"description":""})");
    EXPECT_EQ(requests[2].body, R"({"summary":"","description":"d"})");
    EXPECT_THAT(targets(), ElementsAre(std::string("POST /api/issues/AB%201%2F2") + write_fields,
                                       std::string("POST /api/issues/AB%201%2F2") + write_fields,
                                       std::string("POST /api/issues/AB%201%2F2") + write_fields,
                                       "DELETE /api/issues/AB%201%2F2"));
}

// A refused delete raises a client-kind ApiError whose message starts with the status.
TEST_F(IssueWrites, AFailedDeleteIsTheClientError) {
    tracker_.answer("DELETE", "/api/issues/A-1", Reply::json(R"({"error":"no"})", 403));
    try {
        api::delete_issue(client_, "A-1");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::client);
        EXPECT_THAT(std::string(error.what()), testing::StartsWith("HTTP 403 from "));
    }
}

}  // namespace
