/*
 * Tests the generic page reader and the collection reads built on it against the fake tracker.
 * Pages of 100 are requested by appending &$top=100&$skip=n, and a read stops on a page shorter
 * than 100. The tests cover the number of pages for several sizes, a failed later page, a tracker
 * that ignores $skip, the cap on page count, and one case per collection function. Pages::skips
 * also checks every page request against the published API description.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/attachments.hpp"
#include "quillet_client/api/boards_sprints.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/models.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::Client;
using quillet_client::api::ApiError;
using quillet_client::models::AgileBoard;
using testing::ElementsAreArray;
using testing::HasSubstr;
namespace api = quillet_client::api;

// Path with its fields query; the reader appends the $top and $skip pair to it.
constexpr const char* boards_path = "/api/agiles?fields=id,name";

// Entities 0 to count-1 with the members of every record read below: entity n is named Nn,
// and as a project's custom field it is of type Xn.
std::string entities(int count) {
    std::string body = "[";
    for (int n = 0; n < count; ++n) {
        // Every placeholder after the separator takes n, so entities(2) gives ids "0" and "1" with
        // names N0 and N1.
        body += fmt::format(R"({}{{"id":"{}","name":"N{}","shortName":"N{}","idReadable":"N{}-1",)"
                            R"("$type":"X{}ProjectCustomField","field":{{"name":"N{}"}}}})",
                            n == 0 ? "" : ",", n, n, n, n, n, n);
    }
    return body + "]";
}

class Pages : public quillet_client::testing::ApiTest {
protected:
    // The `$skip` of each request of the route; each must ask for a page of 100.
    std::vector<std::string> skips(const std::string& route) const {
        std::vector<std::string> found;
        for (const auto& request : tracker_.requests("GET", route)) {
            quillet_client::testing::expect_fits_published_api(request);
            // 16 is the length of "&$top=100&$skip=", so the rest of the target is the skip value;
            // this works only because $skip comes last.
            const auto at = request.target.find("&$top=100&$skip=");
            EXPECT_NE(at, std::string::npos) << request.target;
            found.push_back(at == std::string::npos ? "" : request.target.substr(at + 16));
        }
        return found;
    }
};

// entities is the collection size; skips lists the $skip strings expected on the page requests.
struct CountCase {
    int entities;
    std::vector<std::string> skips;
};

class PageCounts : public Pages, public testing::WithParamInterface<CountCase> {};

TEST_P(PageCounts, ReadsPagesOfAHundredUntilAShortPage) {
    const int count = GetParam().entities;
    const auto& expected_skips = GetParam().skips;
    tracker_.answer("GET", "/api/agiles", Reply::json(entities(count)));
    std::vector<std::uint64_t> visited;
    // The callback gets each page with the skip it was read at. For 250 the pages hold 100, 100
    // and 50; for 100 the second page is empty, since 100 - 100 = 0.
    const auto boards = api::read_all<AgileBoard>(client_, boards_path, [&](std::span<AgileBoard> page, std::uint64_t skip) {
        EXPECT_EQ(page.size(), std::min<std::size_t>(100, static_cast<std::size_t>(count) - skip));
        visited.push_back(skip);
    });
    ASSERT_EQ(boards.size(), static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        EXPECT_EQ(boards[static_cast<std::size_t>(n)].id, std::to_string(n));
    }
    EXPECT_THAT(skips("/api/agiles"), ElementsAreArray(expected_skips));
    // visited has one entry per page request, so the callback also runs for an empty final page.
    EXPECT_EQ(visited.size(), expected_skips.size());
}

// 101 needs a second page that holds just 1 item; 100 needs a second, empty page to see the end.
INSTANTIATE_TEST_SUITE_P(Counts, PageCounts,
                         testing::Values(CountCase{0, {"0"}}, CountCase{99, {"0"}}, CountCase{100, {"0", "100"}},
                                         CountCase{101, {"0", "100"}}, CountCase{250, {"0", "100", "200"}}));

// The second reply is a 403 in one round and a body that does not decode as a board in the other.
// Either way the whole read fails with a client-kind error naming the $skip=100 page, and the 100
// boards already read are not returned.
TEST_F(Pages, AFailingLaterPageFailsTheWholeRead) {
    Reply undecodable = Reply::json(R"([{"id":"x"}])");
    undecodable.paging = qlt::testing::Paging::none;
    for (const auto& second : {Reply::json(R"({"error":"denied"})", 403), undecodable}) {
        tracker_.queue("GET", "/api/agiles", Reply::json(entities(150)));
        tracker_.queue("GET", "/api/agiles", second);
        try {
            (void)api::read_all<AgileBoard>(client_, boards_path);
            FAIL() << "expected ApiError";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::client);
            EXPECT_THAT(error.what(), HasSubstr("&$top=100&$skip=100"));
        }
    }
    // Two page requests per round.
    EXPECT_EQ(tracker_.requests().size(), 4U);
}

// ignore_skip returns the same first page for every $skip, so the second page equals the first.
// The read ends with an invalid-kind error naming the route without its query.
TEST_F(Pages, APageRepeatingThePreviousEndsTheRead) {
    Reply ignoring_skip = Reply::json(entities(150));
    ignoring_skip.paging = qlt::testing::Paging::ignore_skip;
    tracker_.answer("GET", "/api/agiles", ignoring_skip);
    try {
        (void)api::read_all<AgileBoard>(client_, boards_path);
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
        EXPECT_STREQ(error.what(), "the page at $skip=100 of /api/agiles repeats the previous page; "
                                   "the tracker or a proxy ignores $skip");
    }
    EXPECT_THAT(skips("/api/agiles"), ElementsAreArray({"0", "100"}));
}

// The reader always reports a full page, so only the cap ends the loop. Each body differs ("page
// n"), so the repeat check never fires.
TEST(PageLoop, ACollectionThatNeverEndsStopsAfterTenThousandPages) {
    std::uint64_t reads = 0;
    std::string last_path;
    // A tracker that answers a new full page for every $skip.
    const auto endless = [&](const std::string& page_path) {
        ++reads;
        last_path = page_path;
        return api::detail::PageRead{api::PAGE_SIZE, fmt::format("page {}", reads)};
    };
    try {
        api::detail::read_pages("/api/agiles?fields=id,name", endless, [](std::uint64_t) { return api::AfterPage::read_on; });
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
        EXPECT_STREQ(error.what(), "/api/agiles goes on past 10000 pages of 100; the read stops there, "
                                   "since no real collection is that long");
    }
    // The 10,000th page is read before the read stops; its $skip is 9,999 × 100 = 999900.
    EXPECT_EQ(reads, 10'000U);
    EXPECT_EQ(last_path, "/api/agiles?fields=id,name&$top=100&$skip=999900");
}

// Every collection read names the last of 250 entities, or finds it: on the third page.
struct ReadCase {
    const char* name;
    const char* route;
    std::function<std::string(const Client&)> read;
    std::string expected;
};

class CollectionReads : public Pages, public testing::WithParamInterface<ReadCase> {};

TEST_P(CollectionReads, ReadEveryPage) {
    const auto& read = GetParam();
    // Reads that resolve a project by short name first need the project list. For
    // discover_issue_field_type, N249 resolves to id 249, which gives the custom field route.
    tracker_.answer("GET", "/api/admin/projects", Reply::json(entities(250)));
    tracker_.answer("GET", read.route, Reply::json(entities(250)));
    EXPECT_EQ(read.read(client_), read.expected);
    // Only requests on read.route are counted; 250 entities take pages at 0, 100 and 200.
    EXPECT_THAT(skips(read.route), ElementsAreArray({"0", "100", "200"}));
}

// The expected values come from entity 249 on the third page; the project field's type
// X249ProjectCustomField is reported as X249IssueCustomField.
INSTANTIATE_TEST_SUITE_P(
    Reads, CollectionReads,
    testing::Values(
        ReadCase{"list_boards", "/api/agiles", [](const Client& c) { return api::list_boards(c).back().id; }, "249"},
        ReadCase{"resolve_board", "/api/agiles", [](const Client& c) { return api::resolve_board(c, "N249").id; }, "249"},
        ReadCase{"fetch_all_sprints", "/api/agiles/B/sprints",
                 [](const Client& c) { return api::fetch_all_sprints(c, "B").back().id; }, "249"},
        ReadCase{"list_projects", "/api/admin/projects",
                 [](const Client& c) { return api::list_projects(c).back().id; }, "249"},
        ReadCase{"resolve_project_id", "/api/admin/projects",
                 [](const Client& c) { return api::resolve_project_id(c, "N249"); }, "249"},
        ReadCase{"get_project", "/api/admin/projects",
                 [](const Client& c) { return api::get_project(c, "N249").name; }, "N249"},
        ReadCase{"discover_issue_field_type", "/api/admin/projects/249/customFields",
                 [](const Client& c) { return api::discover_issue_field_type(c, "N249-1", "N249").value_or("none"); },
                 "X249IssueCustomField"},
        ReadCase{"list_issue_sprints", "/api/issues/A-1/sprints",
                 [](const Client& c) { return api::list_issue_sprints(c, "A-1").back().id; }, "249"},
        ReadCase{"list_attachments", "/api/issues/A-1/attachments",
                 [](const Client& c) { return api::list_attachments(c, "A-1").back().id; }, "249"},
        ReadCase{"fetch_issues_all", "/api/issues",
                 [](const Client& c) { return api::fetch_issues_all(c, "q").back().idReadable; }, "N249-1"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
