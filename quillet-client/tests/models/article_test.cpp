/*
 * Tests the Article record in three ways: the full shape the tracker returns, a listing projection
 * in which many members are null, and the type errors it reports. Nested references such as the
 * parent article, project, tags and reporter keep only their own fields. visibility is kept
 * together with its $type.
 */
#include "decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/article.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillet_client {
namespace {

using testing::decode_failure;

using models::Article;

TEST(ArticleRecord, ReadsTheFullTrackerShape) {
    const auto article = decode_json<Article>(R"({
      "id": "167-3", "idReadable": "KB-A-3", "summary": "Setup", "content": "# Setup\n",
      "updated": 1704067300000, "created": 1704067200000, "hasChildren": false,
      "parentArticle": {"id": "167-1", "idReadable": "KB-A-1", "summary": "Guides",
                        "$type": "Article"},
      "project": {"id": "0-5", "shortName": "KB", "name": "Knowledge", "$type": "Project"},
      "tags": [{"id": "6-2", "name": "howto", "color": {"id": "3"}, "$type": "Tag"}],
      "visibility": {"permittedGroups": [{"name": "dev"}], "$type": "LimitedVisibility"},
      "reporter": {"login": "dev1", "fullName": "Dev One", "$type": "User"},
      "attachments": [], "$type": "Article"
    })");
    // attachments, tag colors and every nested $type are dropped, except the $type inside
    // visibility.
    EXPECT_EQ(to_json(article).dump(2), R"({
  "id": "167-3",
  "idReadable": "KB-A-3",
  "summary": "Setup",
  "content": "# Setup\n",
  "updated": 1704067300000,
  "created": 1704067200000,
  "hasChildren": false,
  "parentArticle": {
    "id": "167-1",
    "idReadable": "KB-A-1",
    "summary": "Guides"
  },
  "project": {
    "id": "0-5",
    "shortName": "KB",
    "name": "Knowledge"
  },
  "tags": [
    {
      "id": "6-2",
      "name": "howto"
    }
  ],
  "visibility": {
    "permittedGroups": [
      {
        "name": "dev"
      }
    ],
    "$type": "LimitedVisibility"
  },
  "reporter": {
    "login": "dev1",
    "fullName": "Dev One"
  }
})");
}

// Null content and null tags read as empty. Null parentArticle, project and visibility stay null.
// Absent created, hasChildren and reporter become 0, false and null, so all twelve keys still
// print.
TEST(ArticleRecord, ListingProjectionPrintsAllTwelveKeys) {
    const auto articles = decode_json<std::vector<Article>>(
        R"([{"id":"167-1","idReadable":"KB-A-1","summary":"Guides","updated":5,)"
        R"("parentArticle":null,"project":null,"tags":null,"content":null,"visibility":null}])");
    EXPECT_EQ(to_json(articles).dump(),
              R"([{"id":"167-1","idReadable":"KB-A-1","summary":"Guides","content":"","updated":5,)"
              R"("created":0,"hasChildren":false,"parentArticle":null,"project":null,"tags":[],)"
              R"("visibility":null,"reporter":null}])");
}

TEST(ArticleRecord, Failures) {
    // updated may be absent but must not be null.
    EXPECT_THAT(decode_failure<Article>(R"({"updated":null})"),
                ::testing::StartsWith("invalid type: null, expected i64"));
    // A null element inside tags is rejected, although a null tags list reads as empty.
    EXPECT_THAT(decode_failure<Article>(R"({"tags":[null]})"),
                ::testing::StartsWith("invalid type: null, expected struct ArticleTag"));
    // project must be an object; a bare short-name string is a type error.
    EXPECT_THAT(decode_failure<Article>(R"({"project":"KB"})"),
                ::testing::StartsWith(
                    "invalid type: string \"KB\", expected struct ArticleProjectRef"));
}

}  // namespace
}  // namespace quillet_client
