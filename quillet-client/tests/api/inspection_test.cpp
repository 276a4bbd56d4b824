/*
 * Tests inspect_issue and list_issue_activities against the fake tracker. inspect_issue reads the
 * issue first and throws if that read fails. It then reads comments, work items, sprints and links
 * in that order, each in pages of 100 and each read whole. A part that fails is left empty and
 * recorded as a warning prefixed with the part's name, while the other parts are still read.
 * list_issue_activities pages in 100s up to a caller limit, and any failed page fails the whole
 * call.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/inspection.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/models/work.hpp"

namespace {

using qlt::testing::RecordedRequest;
using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
namespace api = quillet_client::api;

// Joins element(n) for n from 0 to count-1 into a JSON array. A count of 0 gives "[]".
std::string json_array(int count, const std::function<std::string(int)>& element) {
    std::string body = "[";
    for (int n = 0; n < count; ++n) {
        body += (n == 0 ? "" : ",") + element(n);
    }
    return body + "]";
}

class InspectIssue : public quillet_client::testing::ApiTest {
protected:
    static constexpr const char* comments = "/api/issues/A-1/comments";
    static constexpr const char* work_items = "/api/issues/A-1/timeTracking/workItems";
    static constexpr const char* sprints = "/api/issues/A-1/sprints";
    static constexpr const char* links = "/api/issues/A-1/links";

    // Answers the issue and gives each part a one-element reply, so every part is expected to hold
    // one entry.
    void serve_all() {
        tracker_.answer("GET", "/api/issues/A-1", Reply::json(R"({"idReadable":"A-1","summary":"S"})"));
        tracker_.answer("GET", comments, Reply::json(R"([{"id":"c","text":"hi","author":{"login":"u"}}])"));
        tracker_.answer("GET", work_items, Reply::json(R"([{"date":1,"duration":{"minutes":5}}])"));
        tracker_.answer("GET", sprints, Reply::json(R"([{"id":"s","name":"Sprint 1"}])"));
        tracker_.answer("GET", links, Reply::json(R"([{"linkType":{"name":"relates"},"issues":[{"idReadable":"A-2"}]}])"));
    }
};

TEST_F(InspectIssue, ReadsTheIssueThenEachPartInOrder) {
    serve_all();
    const auto inspect = api::inspect_issue(client_, "A-1");
    EXPECT_EQ(inspect.issue.summary, "S");
    EXPECT_EQ(inspect.comments.size(), 1U);
    EXPECT_EQ(inspect.workItems.size(), 1U);
    EXPECT_EQ(inspect.sprints.size(), 1U);
    ASSERT_EQ(inspect.links.size(), 1U);
    EXPECT_EQ(inspect.links[0].issues[0].idReadable, "A-2");
    EXPECT_TRUE(inspect.warnings.empty());
    // The sprints target is only prefix-checked, so its tail after the projection is not fixed
    // here.
    EXPECT_THAT(targets(),
                ElementsAre("GET /api/issues/A-1?fields=idReadable,summary,description,"
                            "customFields(name,value(login,fullName,presentation,name,minutes))",
                            "GET /api/issues/A-1/comments?fields=id,created,updated,text,author(login,fullName)"
                            "&$top=100&$skip=0",
                            "GET /api/issues/A-1/timeTracking/workItems?fields=date,duration(minutes,presentation),"
                            "author(login,fullName),text&$top=100&$skip=0",
                            StartsWith("GET /api/issues/A-1/sprints?fields=id,name,start,finish,archived,"
                                       "agile(id,currentSprint(id))"),
                            "GET /api/issues/A-1/links?fields=linkType(name,localizedName,sourceToTarget,"
                            "targetToSource,directed),issues(idReadable,summary,resolved)&$top=100&$skip=0"));
}

// A 404 on the issue throws after that one request, with no retry and no part reads.
TEST_F(InspectIssue, AnIssueThatCannotBeReadFailsWithoutFurtherRequests) {
    tracker_.answer("GET", "/api/issues/A-1", Reply::json(R"({"error":"not found"})", 404));
    EXPECT_THROW((void)api::inspect_issue(client_, "A-1"), ApiError);
    EXPECT_EQ(tracker_.requests().size(), 1U);
}

// Each case uses its own tracker and client, so requests are counted per case. Every other part
// answers "[]".
TEST_F(InspectIssue, EachFailingPartGivesItsWarningAndTheOthersAreStillRead) {
    struct Case {
        const char* route;
        const char* warning;
    };
    for (const auto& [route, warning] : {Case{comments, "comments: HTTP 500 from "},
                                         Case{work_items, "work items: HTTP 500 from "},
                                         Case{sprints, "sprints: HTTP 500 from "}, Case{links, "links: HTTP 500 from "}}) {
        SCOPED_TRACE(route);
        qlt::testing::FakeTracker tracker;
        quillet_client::Client client(tracker.url(), quillet_client::SecretString("t"), no_pause());
        tracker.answer("GET", "/api/issues/A-1", Reply::json(R"({"idReadable":"A-1"})"));
        for (const char* other : {comments, work_items, sprints, links}) {
            tracker.answer("GET", other, Reply::json(R"([])"));
        }
        tracker.answer("GET", route, Reply::json(R"({"error":"boom"})", 500));
        const auto inspect = api::inspect_issue(client, "A-1");
        ASSERT_EQ(inspect.warnings.size(), 1U);
        EXPECT_THAT(inspect.warnings[0], StartsWith(warning));
        EXPECT_THAT(inspect.warnings[0], HasSubstr(R"({"error":"boom"})"));
        // One issue read, one read for each of the three healthy parts, and the failing part's
        // attempts.
        EXPECT_EQ(tracker.requests().size(), 1U + 3U + 3U);  // the failing read is tried three times
    }
}

// The full first page of 100 forces a second request, and its 403 discards the page already read.
// The comments end up empty with one warning, and the other parts are still read.
TEST_F(InspectIssue, ALaterFailingPageEmptiesThatPartWithOneWarning) {
    serve_all();
    const auto page = json_array(100, [](int n) { return fmt::format(R"({{"id":"c{}","text":"t"}})", n); });
    // The reply is chosen per request: only the skip=0 page succeeds.
    tracker_.answer("GET", comments, [page](const RecordedRequest& request) {
        return request.target.ends_with("$skip=0") ? Reply::json(page) : Reply::json(R"({"error":"later"})", 403);
    });
    const auto inspect = api::inspect_issue(client_, "A-1");
    EXPECT_TRUE(inspect.comments.empty());
    ASSERT_EQ(inspect.warnings.size(), 1U);
    EXPECT_THAT(inspect.warnings[0], StartsWith("comments: HTTP 403 from "));
}

// With 160 comments, two pages (0 to 99, then 100 to 159) are read, and the last entry is c159.
TEST_F(InspectIssue, PartsAreReadWholeBeyondTheUnpagedCap) {
    serve_all();
    tracker_.answer("GET", comments,
                    Reply::json(json_array(160, [](int n) { return fmt::format(R"({{"id":"c{}"}})", n); })));
    const auto inspect = api::inspect_issue(client_, "A-1");
    ASSERT_EQ(inspect.comments.size(), 160U);
    EXPECT_EQ(inspect.comments.back().id, "c159");
}

// "oops" is a string where an object is expected, so entry 1 (counted from 0) is dropped with a
// warning. Entries 0 and 2 keep their order.
TEST_F(InspectIssue, ALinkEntryThatDoesNotDecodeIsSkippedAlone) {
    serve_all();
    tracker_.answer("GET", links,
                    Reply::json(R"([{"linkType":{"name":"a"}},{"linkType":"oops"},{"linkType":{"name":"c"}}])"));
    const auto inspect = api::inspect_issue(client_, "A-1");
    ASSERT_EQ(inspect.links.size(), 2U);
    EXPECT_EQ(inspect.links[0].linkType.name, "a");
    EXPECT_EQ(inspect.links[1].linkType.name, "c");
    ASSERT_EQ(inspect.warnings.size(), 1U);
    EXPECT_THAT(inspect.warnings[0], StartsWith("links: skipped entry 1: invalid type"));
}

class IssueActivities : public quillet_client::testing::ApiTest {
protected:
    // Answers activities a0 to a{count-1}, with timestamp n and category C.
    void serve(int count) {
        tracker_.answer("GET", "/api/issues/A-1/activities",
                        Reply::json(json_array(count, [](int n) {
                            return fmt::format(R"({{"id":"a{}","timestamp":{},"category":{{"id":"C"}}}})", n, n);
                        })));
    }
    // The paging part of each request sent since `from`.
    std::vector<std::string> pages_since(std::size_t from) const {
        std::vector<std::string> out;
        const auto sent = targets();
        for (std::size_t i = from; i < sent.size(); ++i) {
            // Keeps the suffix from "&$top=" onward, so each recorded target must contain it.
            out.push_back(sent[i].substr(sent[i].find("&$top=")));
        }
        return out;
    }
};

// The page size stays 100 whatever the limit, even for a limit of 1, and the result is cut to the
// limit. Reading stops after a short page or once the limit is held. With 100 available and limit
// 100 no second request is made, but with limit 500 a second, empty page is read.
TEST_F(IssueActivities, PagesStopAtAShortPageOrOnceTheLimitIsHeld) {
    struct Case {
        int available;
        std::size_t limit;
        std::size_t returned;
        std::vector<std::string> pages;
    };
    const std::vector<Case> cases = {
        {99, 100, 99, {"&$top=100&$skip=0"}},
        {100, 100, 100, {"&$top=100&$skip=0"}},
        {100, 500, 100, {"&$top=100&$skip=0", "&$top=100&$skip=100"}},
        {250, 150, 150, {"&$top=100&$skip=0", "&$top=100&$skip=100"}},
        {250, 1000, 250, {"&$top=100&$skip=0", "&$top=100&$skip=100", "&$top=100&$skip=200"}},
        {250, 1, 1, {"&$top=100&$skip=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} available, limit {}", c.available, c.limit));
        serve(c.available);
        // The tracker keeps earlier cases' requests, so only the requests sent after this count
        // are compared.
        const auto sent_before = tracker_.requests().size();
        const auto activities = api::list_issue_activities(client_, "A-1", {}, std::nullopt, std::nullopt, c.limit);
        ASSERT_EQ(activities.size(), c.returned);
        EXPECT_EQ(activities.front().id, "a0");
        EXPECT_EQ(activities.back().id, fmt::format("a{}", c.returned - 1));
        EXPECT_EQ(pages_since(sent_before), c.pages);
    }
}

// With no categories and no window, no filter parameters are sent. The categories travel as one
// comma-joined value with the comma as %2C, followed by start and end in milliseconds (here a
// window of 86400000 ms) and then paging.
TEST_F(IssueActivities, CategoriesTravelAsOneEncodedValueAndTheWindowAsMilliseconds) {
    tracker_.answer("GET", "/api/issues/A 1/activities", Reply::json("[]"));
    (void)api::list_issue_activities(client_, "A 1", {}, std::nullopt, std::nullopt, 10);
    (void)api::list_issue_activities(client_, "A 1", {"CommentsCategory", "LinksCategory"}, 1709251200000,
                                     1709337600000, 10);
    const std::string base = "GET /api/issues/A%201/activities?fields=" + std::string(api::ACTIVITY_FIELDS);
    EXPECT_THAT(targets(), ElementsAre(base + "&$top=100&$skip=0",
                                       base + "&categories=CommentsCategory%2CLinksCategory&start=1709251200000"
                                              "&end=1709337600000&$top=100&$skip=0"));
}

// The second page's reply is not valid JSON. Unlike the parts of inspect_issue, this throws
// ApiError instead of returning the first 100 activities.
TEST_F(IssueActivities, AFailingLaterPageFailsTheWholeRead) {
    const auto page = json_array(100, [](int n) { return fmt::format(R"({{"id":"a{}"}})", n); });
    tracker_.answer("GET", "/api/issues/A-1/activities", [page](const RecordedRequest& request) {
        return request.target.ends_with("$skip=0") ? Reply::json(page) : Reply::json("[{]");
    });
    EXPECT_THROW((void)api::list_issue_activities(client_, "A-1", {}, std::nullopt, std::nullopt, 500), ApiError);
}

}  // namespace
