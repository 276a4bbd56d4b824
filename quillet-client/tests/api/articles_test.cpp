/*
 * Runs the article calls against the fake tracker and checks the exact targets and JSON bodies
 * they send. Listing builds a query from a project short name and free text, paging with $top=100
 * and $skip unless a top is given. Update and create post only the fields they are given. Create
 * resolves the project id through the admin projects listing and refuses blank values before
 * sending anything. Delete percent-encodes the id into the path.
 */
#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/api_error.hpp"
#include "quillet_client/models/article.hpp"

namespace quillet_client::testing {
namespace {

using ::testing::ElementsAre;
using qlt::testing::Reply;

// Common prefix of every list target; each expectation appends its own query and paging
// parameters.
const std::string list_target =
    "GET /api/articles?fields=id,idReadable,summary,updated,parentArticle(id,idReadable,summary),"
    "project(id,shortName,name)";
// Field list that update and create replies are requested with, appended after the article path.
const std::string full_fields =
    "?fields=id,idReadable,summary,content,updated,created,hasChildren,parentArticle(id,idReadable,summary),"
    "project(id,shortName,name),tags(id,name),visibility,reporter(login,fullName)";

class Articles : public ApiTest {};

TEST_F(Articles, ListJoinsProjectAndQueryAndReadsPagesUnlessTopIsGiven) {
    // One empty-array reply serves every list call, so each paged call stops after its first page
    // at $skip=0.
    tracker_.answer("GET", "/api/articles", Reply::json("[]"));
    using Text = std::optional<std::string>;
    (void)api::list_articles(client_, Text("ABC"), std::nullopt, std::nullopt);
    (void)api::list_articles(client_, Text("ABC"), Text("needs review"), 5U);
    (void)api::list_articles(client_, Text("ABC"), Text("  "), std::nullopt);
    (void)api::list_articles(client_, std::nullopt, Text("  "), std::nullopt);
    // The published description lists no `query` parameter for this path, so the targets are
    // compared without its fit check.
    std::vector<std::string> sent;
    for (const auto& request : tracker_.requests()) {
        sent.push_back(request.method + " " + request.target);
    }
    // Worked targets: project ABC becomes "project: {ABC}", encoded as project%3A%20%7BABC%7D, and
    // free text follows after an encoded space. Blank text is dropped when a project is given but
    // is sent as %20%20 when it is not. A top of 5 replaces paging with $top=5 and no $skip.
    EXPECT_THAT(sent, ElementsAre(list_target + "&query=project%3A%20%7BABC%7D&$top=100&$skip=0",
                                  list_target + "&query=project%3A%20%7BABC%7D%20needs%20review&$top=5",
                                  list_target + "&query=project%3A%20%7BABC%7D&$top=100&$skip=0",
                                  list_target + "&query=%20%20&$top=100&$skip=0"));
}

TEST_F(Articles, UpdateSendsSummaryThenContent) {
    tracker_.answer("POST", "/api/articles/226-0", Reply::json(R"({"id":"226-0","summary":"S"})"));
    EXPECT_EQ(api::update_article(client_, "226-0", "S", "body").summary, "S");
    // The body holds only the given fields, summary first, then content.
    EXPECT_EQ(tracker_.requests().back().body, R"({"summary":"S","content":"body"})");
    EXPECT_THAT(targets(), ElementsAre("POST /api/articles/226-0" + full_fields));
    // With neither field given, the call throws ApiError.
    EXPECT_THROW((void)api::update_article(client_, "226-0", std::nullopt, std::nullopt), api::ApiError);
}

TEST_F(Articles, CreateLooksUpTheProjectAndAddsAParentOnlyWhenGiven) {
    tracker_.answer("GET", "/api/admin/projects",
                    Reply::json(R"([{"id":"0-1","shortName":"KB","name":"K","archived":false}])"));
    tracker_.answer("POST", "/api/articles", Reply::json(R"({"id":"226-7","idReadable":"KB-A-7"})"));
    // The short name KB resolves to id 0-1 from the projects listing, and that id goes into the
    // posted body.
    EXPECT_EQ(api::create_article(client_, "KB", "Title", "text", std::string("226-1")).idReadable, "KB-A-7");
    EXPECT_EQ(tracker_.requests().back().body,
              R"({"project":{"id":"0-1"},"summary":"Title","content":"text","parentArticle":{"id":"226-1"}})");
    (void)api::create_article(client_, "KB", "Title", "", std::string());
    EXPECT_EQ(tracker_.requests().back().body, R"({"project":{"id":"0-1"},"summary":"Title","content":""})");
    EXPECT_EQ(targets().back(), "POST /api/articles" + full_fields);
}

TEST_F(Articles, CreateRefusesBlankValuesBeforeAnyRequest) {
    // Whitespace-only values count as blank: a single space for the project and a tab for the
    // summary, each with its own message.
    for (const auto& [project, summary, message] :
         {std::tuple{" ", "S", "project short name is required"}, std::tuple{"KB", "\t", "article summary is required"}}) {
        try {
            (void)api::create_article(client_, project, summary, "", std::nullopt);
            ADD_FAILURE() << "created";
        } catch (const api::ApiError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    // Both refusals come before the project lookup, so the tracker recorded no request at all.
    EXPECT_TRUE(tracker_.requests().empty());
}

TEST_F(Articles, DeleteEncodesTheId) {
    // The route is registered with the decoded id, and the target sent shows the space as %20.
    tracker_.answer("DELETE", "/api/articles/a b", Reply::json("", 200));
    api::delete_article(client_, "a b");
    EXPECT_THAT(targets(), ElementsAre("DELETE /api/articles/a%20b"));
}

}  // namespace
}  // namespace quillet_client::testing
