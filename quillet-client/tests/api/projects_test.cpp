#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "api_fixture.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/api/attachments.hpp"
#include "quillet_client/api/users_projects.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/models.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

class UsersProjects : public quillet_client::testing::ApiTest {
protected:
    void serve_projects() {
        tracker_.answer("GET", "/api/admin/projects",
                        Reply::json(R"([{"id":"0-1","shortName":"ABC","name":"First"},{"id":"0-2","shortName":"ABC","name":"Second"},{"id":"0 3","shortName":"A-B","name":"Dash"}])"));
    }
};

constexpr const char* user_json = R"({"$type":"User","id":"1-1","login":"k7","fullName":"Kes","email":"k@x","banned":true,"ringId":"r"})";

TEST_F(UsersProjects, UserReadsUseTheirPathsAndEncodeTheLogin) {
    tracker_.answer("GET", "/api/users/me", Reply::json(user_json));
    tracker_.answer("GET", "/api/users/a b/c", Reply::json(user_json));
    const auto me = api::get_user_me(client_);
    EXPECT_EQ(me.login, "k7");
    EXPECT_TRUE(me.banned);
    (void)api::get_user(client_, "a b/c");
    EXPECT_THAT(targets(), ElementsAre("GET /api/users/me?fields=id,login,fullName,email,banned",
                                       "GET /api/users/a%20b%2Fc?fields=id,login,fullName,email,banned"));
}

TEST_F(UsersProjects, UserListSendsTheQueryOnlyWhenNotEmpty) {
    tracker_.answer("GET", "/api/users", Reply::json("[]"));
    (void)api::list_users(client_, std::nullopt, 50);
    (void)api::list_users(client_, std::string(), 0);
    (void)api::list_users(client_, std::string("a b&c"), 7);
    (void)api::list_users(client_, std::string("  "), 7);
    const auto requests = tracker_.requests();
    std::vector<std::string> sent;
    for (const auto& request : requests) {
        sent.push_back(request.target);
    }
    // The published description lists no `query` for /users, so it is not checked against it.
    EXPECT_THAT(sent, ElementsAre("/api/users?fields=id,login,fullName,email,banned&$top=50",
                                  "/api/users?fields=id,login,fullName,email,banned&$top=0",
                                  "/api/users?fields=id,login,fullName,email,banned&$top=7&query=a%20b%26c",
                                  "/api/users?fields=id,login,fullName,email,banned&$top=7&query=%20%20"));
}

TEST_F(UsersProjects, UndecodableUserListIsTheDecodeError) {
    tracker_.answer("GET", "/api/users", Reply::json(R"({"not":"a list"})"));
    try {
        (void)api::list_users(client_, std::nullopt, 50);
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        ASSERT_NE(error.client_error(), nullptr);
        EXPECT_EQ(error.client_error()->kind(), quillet_client::ClientError::Kind::decode);
        EXPECT_NE(error.source(), nullptr);
    }
}

TEST_F(UsersProjects, ProjectLookupIsExactAndFirstWins) {
    serve_projects();
    EXPECT_EQ(api::get_project(client_, "ABC").name, "First");
    EXPECT_EQ(api::resolve_project_id(client_, "A-B"), "0 3");
    try {
        (void)api::resolve_project_id(client_, "abc");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
        EXPECT_STREQ(error.what(), "project 'abc' not found");
    }
    EXPECT_EQ(targets().front(),
              "GET /api/admin/projects?fields=id,shortName,name,description,archived,leader(id,login,fullName,email,banned)"
              "&$top=100&$skip=0");
}

TEST_F(UsersProjects, ArticleAndAttachmentsEncodeTheirIds) {
    tracker_.answer("GET", "/api/articles/KB A-1", Reply::json(R"({"id":"1","idReadable":"KB-A-1","summary":"s"})"));
    tracker_.answer("GET", "/api/issues/P 1/attachments", Reply::json("[]"));
    (void)api::get_article(client_, "KB A-1");
    EXPECT_TRUE(api::list_attachments(client_, "P 1").empty());
    EXPECT_THAT(targets(),
                ElementsAre(std::string("GET /api/articles/KB%20A-1?fields=") + std::string(api::ARTICLE_FIELDS),
                            "GET /api/issues/P%201/attachments?fields=id,name,url,size,mimeType,created,author(login,fullName)"
                            "&$top=100&$skip=0"));
}

TEST_F(UsersProjects, VcsProcessorsAreReadFromTheProjectsInternalId) {
    serve_projects();
    tracker_.answer("GET", "/api/admin/projects/0 3",
                    Reply::json(R"({"plugins":{"vcsIntegrationSettings":{"processors":[
                        {"id":"p1","$type":"GitHubRepo","enabled":true,"path":"o/r","server":{"id":"s1","url":"https://g"}},
                        {"id":7,"enabled":"true"}]}}})"));
    const auto processors = api::list_project_vcs_processors(client_, "A-B");
    ASSERT_EQ(processors.size(), 2U);
    EXPECT_EQ(processors[0].serverUrl, "https://g");
    EXPECT_EQ(processors[0].serverId, "s1");
    EXPECT_TRUE(processors[0].enabled);
    EXPECT_EQ(processors[1].id, "");
    EXPECT_FALSE(processors[1].enabled);
    EXPECT_EQ(tracker_.requests().back().target,
              "/api/admin/projects/0%203?fields=plugins(vcsIntegrationSettings(processors(id,$type,enabled,path,branchSpecification,committers,server(id,url))))");
    EXPECT_EQ(api::get_project_vcs_processor(client_, "A-B", "p1").path, "o/r");
    try {
        (void)api::get_project_vcs_processor(client_, "A-B", "nope");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_STREQ(error.what(), "VCS processor 'nope' not found on project 'A-B'");
    }
    (void)targets();
}

TEST_F(UsersProjects, MissingProcessorSettingsGiveAnEmptyList) {
    serve_projects();
    for (const char* reply : {R"({})", R"({"plugins":null})", R"({"plugins":{"vcsIntegrationSettings":{"processors":{}}}})",
                              R"({"plugins":{"vcsIntegrationSettings":{"processors":[]}}})"}) {
        tracker_.queue("GET", "/api/admin/projects/0-1", Reply::json(reply));
        EXPECT_TRUE(api::list_project_vcs_processors(client_, "ABC").empty()) << reply;
    }
}

TEST_F(UsersProjects, StatesComeFromTheFirstStateFieldWithAValuesArray) {
    serve_projects();
    tracker_.answer("GET", "/api/admin/projects/0 3/customFields", Reply::json(R"([
        {"field":{"name":"Priority"},"bundle":{"values":[{"name":"High"}]}},
        {"field":{"name":"state"},"bundle":{"values":[{"name":"lower case"}]}},
        {"field":{"name":"State"},"bundle":{}},
        {"field":{"name":"State"},"bundle":{"values":[{"name":"Open","description":null},{"name":"Done","isResolved":true,"description":"d"}]}},
        {"field":{"name":"State"},"bundle":{"values":[{"name":"Later"}]}}])"));
    const auto states = api::list_project_states(client_, "A-B");
    EXPECT_EQ(states, (std::vector<quillet_client::models::BundleValue>{{"Open", "", false}, {"Done", "d", true}}));
    EXPECT_EQ(targets().back(), "GET /api/admin/projects/0%203/customFields?fields=field(name),bundle(values(name,description,isResolved))&$top=100&$skip=0");
}

TEST_F(UsersProjects, StatesWithoutAStateFieldAreEmptyAndABadValueFailsThemAll) {
    serve_projects();
    tracker_.queue("GET", "/api/admin/projects/0-1/customFields", Reply::json(R"([{"field":{"name":"Type"}}])"));
    EXPECT_TRUE(api::list_project_states(client_, "ABC").empty());
    tracker_.queue("GET", "/api/admin/projects/0-1/customFields",
                   Reply::json(R"([{"field":{"name":"State"},"bundle":{"values":[{"name":"Open"},{"name":7}]}}])"));
    try {
        (void)api::list_project_states(client_, "ABC");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
        EXPECT_THAT(error.what(), testing::StartsWith("decode state value: "));
    }
    tracker_.queue("GET", "/api/admin/projects/0-1/customFields", Reply::json(R"({"State":[]})"));
    try {
        (void)api::list_project_states(client_, "ABC");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        ASSERT_NE(error.client_error(), nullptr);
        EXPECT_EQ(error.client_error()->kind(), quillet_client::ClientError::Kind::decode);
    }
}

TEST(ParseVcsProcessor, NonObjectsGiveAnEmptyRecord) {
    const auto parsed = api::parse_vcs_processor(nlohmann::ordered_json(nullptr));
    EXPECT_EQ(parsed.id, "");
    EXPECT_EQ(parsed.serverUrl, "");
    EXPECT_FALSE(parsed.enabled);
    const auto no_server = api::parse_vcs_processor(nlohmann::ordered_json{{"id", "x"}, {"server", "s"}});
    EXPECT_EQ(no_server.id, "x");
    EXPECT_EQ(no_server.serverId, "");
}

}  // namespace
