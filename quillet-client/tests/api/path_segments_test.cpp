/*
 * Tests how ids given by the caller become URL path segments. Every listed operation refuses "",
 * "." and ".." with an invalid-kind error before sending anything. Other ids are percent-encoded
 * into one segment, including "/", "%" and space, so a dot-only id such as "..." or one that only
 * decodes to dots still passes. The fake tracker matches routes by their decoded paths.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/api/attachments.hpp"
#include "quillet_client/api/comments.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/api/inspection.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/api/timeline.hpp"
#include "quillet_client/api/users.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/api/work_items.hpp"
#include "quillet_client/api_error.hpp"
#include "quillet_client/models.hpp"
#include "temp_home.hpp"

namespace quillet_client::testing {
namespace {

class PathSegments : public ApiTest {};

// An id that is no path segment would make the URL drop a segment or climb out of it
// ("/api/articles/.." is "/api"): every operation that puts a typed id into a path refuses
// it before anything is sent.
TEST_F(PathSegments, EveryTypedIdThatIsNoSegmentIsRefusedBeforeAnythingIsSent) {
    // A real file is written in a temporary home so that the upload has something to read and only
    // the id can cause the refusal.
    const qlt::testing::TempHome home;
    const auto upload = home.root() / "notes.txt";
    std::ofstream(upload) << "notes";
    using Call = std::function<void(const std::string& id)>;
    // Each lambda puts the tested id into a single id slot. For "delete work item" and "remove
    // attachment" that slot is the second id, with A-1 as the issue.
    const std::vector<std::pair<std::string, Call>> operations = {
        {"get article", [&](const std::string& id) { (void)api::get_article(client_, id); }},
        {"update article", [&](const std::string& id) { (void)api::update_article(client_, id, "S", "body"); }},
        {"delete article", [&](const std::string& id) { api::delete_article(client_, id); }},
        {"inspect issue", [&](const std::string& id) { (void)api::inspect_issue(client_, id); }},
        {"issue activities",
         [&](const std::string& id) { (void)api::list_issue_activities(client_, id, {}, std::nullopt, std::nullopt, 10); }},
        {"issue sprints", [&](const std::string& id) { (void)api::list_issue_sprints(client_, id); }},
        {"update issue", [&](const std::string& id) { (void)api::update_issue(client_, id, "S", std::nullopt); }},
        {"delete issue", [&](const std::string& id) { api::delete_issue(client_, id); }},
        {"comment", [&](const std::string& id) { api::add_comment(client_, id, "text"); }},
        {"add work", [&](const std::string& id) { api::add_work_item(client_, id, 30, "text"); }},
        {"list work", [&](const std::string& id) { (void)api::list_work_items(client_, id); }},
        {"delete work of issue", [&](const std::string& id) { api::delete_work_item(client_, id, "w1"); }},
        {"delete work item", [&](const std::string& id) { api::delete_work_item(client_, "A-1", id); }},
        {"custom fields", [&](const std::string& id) { (void)api::list_issue_custom_fields(client_, id); }},
        {"set state", [&](const std::string& id) { api::update_state(client_, id, "Open"); }},
        {"set field", [&](const std::string& id) { api::update_enum_field(client_, id, "Priority", "Major"); }},
        {"set estimation", [&](const std::string& id) { api::update_estimation(client_, id, 60); }},
        {"set date", [&](const std::string& id) { api::set_date_field(client_, id, "Due Date", "2026-01-02"); }},
        {"timeline", [&](const std::string& id) {
             (void)api::build_timeline(client_, {api::TimelineSelector::Ids{{id}}}, {});
         }},
        {"list attachments", [&](const std::string& id) { (void)api::list_attachments(client_, id); }},
        {"upload attachment", [&](const std::string& id) { (void)api::upload_attachment(client_, id, upload); }},
        {"remove attachment of issue", [&](const std::string& id) { api::delete_attachment(client_, id, "8-1"); }},
        {"remove attachment", [&](const std::string& id) { api::delete_attachment(client_, "A-1", id); }},
        {"update processor", [&](const std::string& id) {
             (void)api::update_project_vcs_processor(client_, "PRJ", id, std::nullopt, std::nullopt, true);
         }},
        {"delete processor", [&](const std::string& id) { api::delete_project_vcs_processor(client_, "PRJ", id); }},
        {"user", [&](const std::string& id) { (void)api::get_user(client_, id); }},
    };
    // Each const char* is copied into a std::string, so the message check below can concatenate
    // it.
    for (const std::string id : {"", ".", ".."}) {
        for (const auto& [name, call] : operations) {
            SCOPED_TRACE(name + " of `" + id + "`");
            try {
                call(id);
                ADD_FAILURE() << "no error";
            } catch (const api::ApiError& error) {
                EXPECT_EQ(error.kind(), api::ApiError::Kind::invalid);
                // The id is quoted in backticks, e.g. "`..` is not an id".
                EXPECT_EQ(error.message(), "`" + id + "` is not an id");
            }
            // Checked after every operation, so a single call that sends a request is caught at
            // once.
            EXPECT_THAT(targets(), ::testing::IsEmpty());
        }
    }
}

TEST_F(PathSegments, IdsThatOnlyHoldDotsOrEncodeToThemPass) {
    // Routes are registered by decoded path, so this route answers the target
    // /api/articles/%252E%252E.
    tracker_.answer("DELETE", "/api/articles/...", qlt::testing::Reply::json("", 200));
    tracker_.answer("DELETE", "/api/articles/%2E%2E", qlt::testing::Reply::json("", 200));
    tracker_.answer("DELETE", "/api/articles/a/..", qlt::testing::Reply::json("", 200));
    api::delete_article(client_, "...");
    api::delete_article(client_, "%2E%2E");
    api::delete_article(client_, "a/..");
    // "..." is no dot segment and is sent as it is. "%" is encoded as %25, so the tracker decodes
    // "%2E%2E" back to itself rather than to "..". The slash becomes %2F, so "a/.." stays one
    // segment.
    EXPECT_THAT(targets(), ::testing::ElementsAre("DELETE /api/articles/...", "DELETE /api/articles/%252E%252E",
                                                  "DELETE /api/articles/a%2F.."));
}

// A space becomes %20 while '-' stays. The attachment list is paged at 100 with its fixed fields.
TEST_F(PathSegments, ArticleAndAttachmentsEncodeTheirIds) {
    tracker_.answer("GET", "/api/articles/KB A-1", qlt::testing::Reply::json(R"({"id":"1","idReadable":"KB-A-1","summary":"s"})"));
    tracker_.answer("GET", "/api/issues/P 1/attachments", qlt::testing::Reply::json("[]"));
    (void)api::get_article(client_, "KB A-1");
    EXPECT_TRUE(api::list_attachments(client_, "P 1").empty());
    EXPECT_THAT(targets(),
                ::testing::ElementsAre(std::string("GET /api/articles/KB%20A-1?fields=") + std::string(api::ARTICLE_FIELDS),
                            "GET /api/issues/P%201/attachments?fields=id,name,url,size,mimeType,created,author(login,fullName)"
                            "&$top=100&$skip=0"));
}

}  // namespace
}  // namespace quillet_client::testing
