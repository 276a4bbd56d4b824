/*
 * Tests project vcs add, which creates a Gitea processor for a project from a server URL, path,
 * branch spec and enabled flag. A real run resolves the project id, then looks up the server's id
 * by URL among the configured VCS servers, then POSTs. A dry run sends nothing; it names the
 * project by short name and the server by URL. The fixture answers the server list and the POST,
 * and posts() counts the POSTs actually made.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

// The processor collection of project 0-1, which is PRJ in the fixture.
constexpr const char* collection = "/api/admin/projects/0-1/plugins/vcsIntegrationSettings/processors";

class ProjectVcsAdd : public ProjectTest {
protected:
    ProjectVcsAdd() {
        tracker.answer("GET", "/api/admin/vcsServers", Reply::json(R"([{"id":"s1","url":"https://git.example"}])"));
        // The default POST reply, which holds id 81-9 and the disabled flag for the success line.
        tracker.answer("POST", collection, Reply::json(R"({"id":"81-9","path":"o/r","enabled":false})"));
    }

    std::size_t posts() const { return tracker.requests("POST", collection).size(); }
};

// The --server URL ends in a slash while the configured one does not, so the lookup must tolerate
// that difference.
const std::vector<std::string> add_args = {"project", "vcs", "add", "PRJ", "--server", "https://git.example/",
                                           "--path", "o/r", "--branch-spec", "+:*", "--disabled"};

// Appends rest to front, so global flags like --dry-run can be put before the shared arguments.
std::vector<std::string> with(std::vector<std::string> front, const std::vector<std::string>& rest) {
    front.insert(front.end(), rest.begin(), rest.end());
    return front;
}

TEST_F(ProjectVcsAdd, ThePreviewNamesTheServerByUrlWhereTheBodyNamesItById) {
    const auto preview = qlt(with({"--dry-run"}, add_args));
    // The preview puts <PRJ> where the project id would go, because it looks nothing up, and it
    // gives the server as a URL rather than an id.
    EXPECT_EQ(preview.out,
              "DRY-RUN: would send POST /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors\n"
              R"(payload: {"$type":"GiteaChangesProcessor","server":{"url":"https://git.example/"},"path":"o/r",)"
              R"("enabled":false,"branchSpecification":"+:*"})"
              "\n");
    // -q silences the text preview, but --json still prints the preview object.
    EXPECT_EQ(qlt(with({"--dry-run", "-q"}, add_args)).out, "");
    EXPECT_EQ(qlt(with({"--dry-run", "-q"}, with(add_args, {"--json"}))).out,
              "{\n  \"project\": \"PRJ\",\n  \"action\": \"vcs-add\",\n  \"dry_run\": true,\n"
              "  \"endpoint\": \"POST /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors\",\n"
              "  \"payload\": {\n    \"$type\": \"GiteaChangesProcessor\",\n    \"server\": {\n"
              "      \"url\": \"https://git.example/\"\n    },\n    \"path\": \"o/r\",\n    \"enabled\": false,\n"
              "    \"branchSpecification\": \"+:*\"\n  }\n}\n");
    EXPECT_TRUE(tracker.requests().empty());

    const auto real = qlt(add_args);
    ASSERT_EQ(real.status, 0) << real.error;
    EXPECT_EQ(real.out, "Added VCS processor 81-9 (o/r) to PRJ.\n");
    // The real body names the server by id "s1", and its keys come in a different order than in
    // the preview.
    EXPECT_EQ(tracker.requests("POST", collection).back().body,
              R"({"$type":"GiteaChangesProcessor","server":{"id":"s1"},"path":"o/r","branchSpecification":"+:*",)"
              R"("enabled":false})");
    // There are three requests in this order: the project list, the server list paged by 100, and
    // the POST.
    EXPECT_THAT(targets(), ::testing::ElementsAre(::testing::StartsWith("GET /api/admin/projects?"),
                                                  "GET /api/admin/vcsServers?fields=id,url&$top=100&$skip=0",
                                                  std::string("POST ") + collection +
                                                      "?fields=id,$type,enabled,path,branchSpecification,committers,"
                                                      "server(id,url)"));
}

TEST_F(ProjectVcsAdd, APreviewSendsNothingAndChecksNothing) {
    const auto preview =
        qlt({"--dry-run", "project", "vcs", "add", "a/b %", "--server", "https://unknown", "--path", "  "});
    EXPECT_EQ(preview.out,
              "DRY-RUN: would send POST /api/admin/projects/<a/b %>/plugins/vcsIntegrationSettings/processors\n"
              R"(payload: {"$type":"GiteaChangesProcessor","server":{"url":"https://unknown"},"path":"  ","enabled":true})"
              "\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(ProjectVcsAdd, FailuresComeUnderTheAddContext) {
    struct Case {
        std::vector<std::string> args;
        std::string cause;
    };
    // A whitespace-only path is rejected. The short name and the server URL must match
    // case-sensitively. Each cause is nested under "add VCS processor to" and the name as typed,
    // and no POST is made.
    const std::vector<Case> cases = {
        {{"PRJ", "--server", "https://git.example", "--path", " \t"}, "path is required"},
        {{"prj", "--server", "https://git.example", "--path", "o/r"}, "project 'prj' not found"},
        {{"PRJ", "--server", "https://GIT.example/", "--path", "o/r"},
         "VCS server 'https://GIT.example/' is not configured in YouTrack; add it under Administration > "
         "Integrations > VCS first"},
    };
    for (const auto& [args, cause] : cases) {
        const auto result = qlt(with({"project", "vcs", "add"}, args));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.error, "Error: add VCS processor to " + args[0] + "\n\nCaused by:\n    " + cause + "\n");
    }
    EXPECT_EQ(posts(), 0U);
}

TEST_F(ProjectVcsAdd, TheReplyIsPrintedAndMayLackAnId) {
    // A reply without an id prints an empty id. In JSON, missing fields get defaults, and
    // serverUrl comes from the reply's server.url.
    tracker.answer("POST", collection, Reply::json(R"({"path":"o/r","server":{"url":"https://git.example"}})"));
    const std::vector<std::string> args = {"project", "vcs", "add", "PRJ", "--server", "https://git.example",
                                           "--path", "o/r"};
    EXPECT_EQ(qlt(args).out, "Added VCS processor  (o/r) to PRJ.\n");
    EXPECT_EQ(qlt(with({"-q"}, args)).out, "");
    EXPECT_EQ(qlt(with({"-q"}, with(args, {"--json"}))).out,
              "{\n  \"id\": \"\",\n  \"enabled\": false,\n  \"path\": \"o/r\",\n  \"branchSpecification\": \"\",\n"
              "  \"committers\": \"\",\n  \"serverUrl\": \"https://git.example\"\n}\n");
}

TEST_F(ProjectVcsAdd, TheServerIsFoundAmongSixty) {
    std::string servers = "[";
    for (int i = 0; i < 60; ++i) {
        servers += (i ? "," : "") + std::string(R"({"id":"s)") + std::to_string(i) + R"(","url":"https://h)" +
                   std::to_string(i) + R"(.example/"})";
    }
    tracker.answer("GET", "/api/admin/vcsServers", Reply::json(servers + "]"));
    // The matching server is the 60th entry, so the lookup reads past the first 42 entries, the
    // tracker's default page.
    const auto result = qlt({"project", "vcs", "add", "PRJ", "--server", "https://h59.example", "--path", "o/r"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_THAT(tracker.requests("POST", collection).back().body, ::testing::HasSubstr(R"("server":{"id":"s59"})"));
}

}  // namespace
}  // namespace qlt::testing
