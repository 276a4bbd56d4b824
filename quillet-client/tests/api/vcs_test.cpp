/*
 * Tests VCS processor reads, writes and body building. The VcsWrites fixture serves project PRJ
 * with internal id "0 1", one existing processor "a/b c", three VCS servers, and the post and
 * delete routes. Each write resolves the project by short name. Create then reads the server list,
 * while update and delete read the project's processors, before anything is sent. Refused checks
 * send no write. Reads come from the project's plugin settings, and parse_vcs_processor turns
 * malformed entries into empty fields instead of failing.
 */
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "api_fixture.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/models/project.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

// Field list appended to processor post targets; delete targets carry none.
constexpr const char* processor_query =
    "?fields=id,$type,enabled,path,branchSpecification,committers,server(id,url)";

class VcsWrites : public quillet_client::testing::ApiTest {
protected:
    VcsWrites() {
        tracker_.answer("GET", "/api/admin/projects",
                        Reply::json(R"([{"id":"0 1","shortName":"PRJ"}])"));
        tracker_.answer("GET", "/api/admin/projects/0 1",
                        Reply::json(R"({"plugins":{"vcsIntegrationSettings":{"processors":[{"id":"a/b c"}]}}})"));
        // The third server's url ends in two slashes, so matching can be checked with trailing
        // slashes on the stored side.
        tracker_.answer("GET", "/api/admin/vcsServers",
                        Reply::json(R"([{"id":"s1","url":"https://other.example"},{"id":"s2","url":"https://git.example"},
                                        {"id":"s3","url":"https://slash.example//"}])"));
        tracker_.answer("POST", "/api/admin/projects/0 1/plugins/vcsIntegrationSettings/processors",
                        Reply::json(R"({"id":"81-1","path":"o/r","enabled":true,"server":{"id":"s2","url":"https://git.example"}})"));
        tracker_.answer("POST", "/api/admin/projects/0 1/plugins/vcsIntegrationSettings/processors/a/b c",
                        Reply::json(R"({"id":"a/b c"})"));
        tracker_.answer("DELETE", "/api/admin/projects/0 1/plugins/vcsIntegrationSettings/processors/a/b c",
                        Reply::json(""));
    }

    // Body of the most recently recorded request.
    std::string last_body() const { return tracker_.requests().back().body; }

    // Fails the test unless the call throws an invalid-kind ApiError with exactly the given
    // message.
    void expect_invalid(const std::function<void()>& call, const std::string& message) {
        try {
            call();
            FAIL() << "expected ApiError";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
            EXPECT_EQ(error.what(), message);
        }
    }
};

// Keys appear in the order $type, server, path, branchSpecification, enabled, and only when given.
// The server id is wrapped in an object, an empty path is still written, and all-absent gives {}.
TEST(VcsBuilders, BodyKeysComeInTheirOrderAndOnlyWhenGiven) {
    EXPECT_EQ(api::build_vcs_processor_body("T", "s1", "o/r", "+:*", false).dump(),
              R"({"$type":"T","server":{"id":"s1"},"path":"o/r","branchSpecification":"+:*","enabled":false})");
    EXPECT_EQ(api::build_vcs_processor_body(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true).dump(),
              R"({"enabled":true})");
    EXPECT_EQ(api::build_vcs_processor_body(std::nullopt, std::nullopt, std::string(), std::nullopt, std::nullopt).dump(),
              R"({"path":""})");
    EXPECT_EQ(api::build_vcs_processor_body(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt).dump(),
              "{}");
}

// The project id is encoded as one segment, with its space, slash and percent sign escaped. An
// empty id throws ApiError.
TEST(VcsBuilders, ProcessorsPathEncodesTheProjectId) {
    EXPECT_EQ(api::vcs_processors_path("0-1"), "/api/admin/projects/0-1/plugins/vcsIntegrationSettings/processors");
    EXPECT_EQ(api::vcs_processors_path("a b/%"),
              "/api/admin/projects/a%20b%2F%25/plugins/vcsIntegrationSettings/processors");
    EXPECT_THROW((void)api::vcs_processors_path(""), api::ApiError);
}

TEST_F(VcsWrites, AddMatchesTheServerWhateverItsTrailingSlashes) {
    struct Case {
        std::string typed;
        std::string server_id;
    };
    for (const auto& [typed, server_id] : {Case{"https://git.example", "s2"}, Case{"https://git.example///", "s2"},
                                           Case{"https://slash.example", "s3"}, Case{"https://slash.example/", "s3"}}) {
        const auto processor = api::create_project_vcs_processor(client_, "PRJ", typed, "o/r", std::nullopt, true);
        EXPECT_EQ(last_body(), R"({"$type":"GiteaChangesProcessor","server":{"id":")" + server_id +
                                   R"("},"path":"o/r","enabled":true})")
            << typed;
        EXPECT_EQ(processor.id, "81-1");
    }
    // The target is taken from the last loop round, with the project id's space encoded.
    EXPECT_EQ(tracker_.requests().back().target,
              std::string("/api/admin/projects/0%201/plugins/vcsIntegrationSettings/processors") + processor_query);
}

// The path keeps its surrounding spaces, and the branch spec and disabled flag are sent as given.
// The calls run in order: project list, server list, then the post.
TEST_F(VcsWrites, AddSendsTheBranchSpecAndDisabledFlagAsGiven) {
    (void)api::create_project_vcs_processor(client_, "PRJ", "https://git.example", " o/r ", "+:refs/heads/*", false);
    EXPECT_EQ(last_body(),
              R"({"$type":"GiteaChangesProcessor","server":{"id":"s2"},"path":" o/r ","branchSpecification":"+:refs/heads/*","enabled":false})");
    EXPECT_THAT(targets(), ElementsAre(testing::StartsWith("GET /api/admin/projects?fields="),
                                       "GET /api/admin/vcsServers?fields=id,url&$top=100&$skip=0",
                                       testing::StartsWith("POST /api/admin/projects/0%201/plugins/")));
}

// URL matching is case-sensitive, so the upper-case host finds no server and the call is refused
// before any post.
TEST_F(VcsWrites, AddRefusesAnUnknownServerAndABlankPath) {
    expect_invalid([&] { (void)api::create_project_vcs_processor(client_, "PRJ", "https://GIT.example/", "o/r",
                                                                 std::nullopt, true); },
                   "VCS server 'https://GIT.example/' is not configured in YouTrack; add it under Administration > "
                   "Integrations > VCS first");
    EXPECT_TRUE(tracker_.requests("POST", "/api/admin/projects/0 1/plugins/vcsIntegrationSettings/processors").empty());
    // Any request count after this point must be unchanged.
    const auto sent = tracker_.requests().size();
    // A path made only of whitespace, including a non-ASCII space, counts as blank. It is refused
    // without any request, so this check runs before the project and server lookups.
    expect_invalid([&] { (void)api::create_project_vcs_processor(client_, "PRJ", "https://git.example", " \u3000\t",
                                                                 std::nullopt, true); },
                   "path is required");
    EXPECT_EQ(tracker_.requests().size(), sent);
}

// Each update makes four requests: two project-list reads, the project's plugin read that confirms
// the processor exists, then the post. The processor id is sent as a%2Fb%20c. With no values the
// body is {}, and given values appear in the order path, branchSpecification, enabled.
TEST_F(VcsWrites, UpdateChecksTheProcessorThenPostsOnlyWhatIsGiven) {
    (void)api::update_project_vcs_processor(client_, "PRJ", "a/b c", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(last_body(), "{}");
    (void)api::update_project_vcs_processor(client_, "PRJ", "a/b c", "n/p", "+:*", false);
    EXPECT_EQ(last_body(), R"({"path":"n/p","branchSpecification":"+:*","enabled":false})");
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 8U);
    EXPECT_THAT(std::vector<std::string>(sent.begin(), sent.begin() + 4),
                ElementsAre(testing::StartsWith("GET /api/admin/projects?"), testing::StartsWith("GET /api/admin/projects?"),
                            testing::StartsWith("GET /api/admin/projects/0%201?fields=plugins"),
                            std::string("POST /api/admin/projects/0%201/plugins/vcsIntegrationSettings/processors/"
                                        "a%2Fb%20c") + processor_query));
    // Processor ids are matched case-sensitively, so "A/B C" is refused.
    expect_invalid([&] { (void)api::update_project_vcs_processor(client_, "PRJ", "A/B C", std::nullopt, std::nullopt,
                                                                 true); },
                   "VCS processor 'A/B C' not found on project 'PRJ'");
}

// The delete target has no field query. An unknown processor, or a project short name differing in
// case, is refused as invalid, so only the first delete reaches the server.
TEST_F(VcsWrites, DeleteSendsNoQueryAndNothingForAnUnknownProcessor) {
    api::delete_project_vcs_processor(client_, "PRJ", "a/b c");
    EXPECT_EQ(targets().back(), "DELETE /api/admin/projects/0%201/plugins/vcsIntegrationSettings/processors/a%2Fb%20c");
    expect_invalid([&] { api::delete_project_vcs_processor(client_, "PRJ", "gone"); },
                   "VCS processor 'gone' not found on project 'PRJ'");
    expect_invalid([&] { api::delete_project_vcs_processor(client_, "prj", "a/b c"); }, "project 'prj' not found");
    EXPECT_EQ(tracker_.requests("DELETE", "/api/admin/projects/0 1/plugins/vcsIntegrationSettings/processors/a/b c").size(),
              1U);
}

using VcsReads = quillet_client::testing::ProjectsTest;

// VcsReads reuses ProjectsTest, so "A-B" resolves to internal id "0 3", and the processors are
// read from that project. The second processor has a numeric id and a string "true" for enabled.
// It decodes with an empty id and enabled false instead of failing the list.
TEST_F(VcsReads, VcsProcessorsAreReadFromTheProjectsInternalId) {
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
    // get_project_vcs_processor picks a processor by exact id. An unknown id fails with a message
    // naming the project key as given.
    EXPECT_EQ(api::get_project_vcs_processor(client_, "A-B", "p1").path, "o/r");
    try {
        (void)api::get_project_vcs_processor(client_, "A-B", "nope");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_STREQ(error.what(), "VCS processor 'nope' not found on project 'A-B'");
    }
    (void)targets();
}

// A missing plugins object, null plugins, an object where the processors array should be, and an
// empty array all give an empty list. Each queued reply serves one call.
TEST_F(VcsReads, MissingProcessorSettingsGiveAnEmptyList) {
    serve_projects();
    for (const char* reply : {R"({})", R"({"plugins":null})", R"({"plugins":{"vcsIntegrationSettings":{"processors":{}}}})",
                              R"({"plugins":{"vcsIntegrationSettings":{"processors":[]}}})"}) {
        tracker_.queue("GET", "/api/admin/projects/0-1", Reply::json(reply));
        EXPECT_TRUE(api::list_project_vcs_processors(client_, "ABC").empty()) << reply;
    }
}

// A non-object gives an all-empty record. A server that is not an object leaves serverId empty
// while id is still read.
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
