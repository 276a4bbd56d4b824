/*
 * Checks `project vcs update`, which posts only the settings given as options to one processor of
 * a project. The fixture answers every POST to the escaped processor path with a small processor
 * record, and sent_body reads back what was posted. The tests cover the dry-run preview in text
 * and JSON, the real post and the requests before it, an update with no options, quiet output, and
 * refusing an unknown id before posting.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectVcsUpdate : public ProjectTest {
protected:
    // The answer is registered in the constructor so that every real update in these tests gets a
    // reply. Its id and enabled are what the quiet --json output below starts with.
    ProjectVcsUpdate() { tracker.answer("POST", escaped_processor, Reply::json(R"({"id":"a/b c","enabled":true})")); }

    // Returns the body of the most recent POST to the processor path, so call it only after at
    // least one such POST.
    std::string sent_body() const { return tracker.requests("POST", escaped_processor).back().body; }
};

TEST_F(ProjectVcsUpdate, PreviewAndBodyCarryTheSameSettingsInTheirOwnOrders) {
    const std::vector<std::string> args = {"project", "vcs", "update", "PRJ", "a/b c", "--branch-spec", "+:*",
                                           "--path", "n/p", "--enabled", "false"};
    // --dry-run is a global option, so it goes in front of the command words.
    auto dry = args;
    dry.insert(dry.begin(), "--dry-run");
    // The preview shows the typed project key in angle brackets and the processor id unescaped.
    // Its payload orders the keys enabled, path, branchSpecification.
    EXPECT_EQ(qlt(dry).out,
              "DRY-RUN: would send POST /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors/a/b c\n"
              R"(payload: {"enabled":false,"path":"n/p","branchSpecification":"+:*"})"
              "\n");
    dry.push_back("--json");
    EXPECT_THAT(qlt(dry).out, ::testing::HasSubstr("  \"payload\": {\n    \"enabled\": false,\n    \"path\": \"n/p\",\n"
                                                   "    \"branchSpecification\": \"+:*\"\n  }\n}\n"));
    // Neither dry run sent any request, not even the project lookup.
    EXPECT_TRUE(tracker.requests().empty());

    const auto real = qlt(args);
    ASSERT_EQ(real.status, 0) << real.error;
    EXPECT_EQ(real.out, "Updated VCS processor a/b c for PRJ.\n");
    // The real body holds the same three settings in a different order: path, branchSpecification,
    // enabled.
    EXPECT_EQ(sent_body(), R"({"path":"n/p","branchSpecification":"+:*","enabled":false})");
    // Two project-list GETs and the project fetch with plugin fields come before the POST. The
    // POST goes to project 0-1 with the slash and space of the id percent-encoded, and asks back a
    // fixed fields list.
    EXPECT_THAT(targets(),
                ::testing::ElementsAre(::testing::StartsWith("GET /api/admin/projects?"),
                                       ::testing::StartsWith("GET /api/admin/projects?"),
                                       ::testing::StartsWith("GET /api/admin/projects/0-1?fields=plugins("),
                                       "POST /api/admin/projects/0-1/plugins/vcsIntegrationSettings/processors/"
                                       "a%2Fb%20c?fields=id,$type,enabled,path,branchSpecification,committers,"
                                       "server(id,url)"));
}

TEST_F(ProjectVcsUpdate, NoOptionPostsAnEmptyObject) {
    // With no setting options the payload is an empty object, and the real run still posts it.
    EXPECT_EQ(qlt({"--dry-run", "project", "vcs", "update", "PRJ", "81-1"}).out,
              "DRY-RUN: would send POST /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors/81-1\n"
              "payload: {}\n");
    EXPECT_EQ(qlt({"project", "vcs", "update", "PRJ", "a/b c"}).out, "Updated VCS processor a/b c for PRJ.\n");
    EXPECT_EQ(sent_body(), "{}");
    // -q silences the status line, but --json output is still printed under -q.
    EXPECT_EQ(qlt({"-q", "project", "vcs", "update", "PRJ", "a/b c"}).out, "");
    EXPECT_THAT(qlt({"-q", "project", "vcs", "update", "PRJ", "a/b c", "--json"}).out,
                ::testing::StartsWith("{\n  \"id\": \"a/b c\",\n  \"enabled\": true,\n"));
}

TEST_F(ProjectVcsUpdate, AnUnknownProcessorIsNotPosted) {
    // 9-9 is not among the project's processors, so the command fails with the lookup as cause.
    // The check below shows that no POST reached the processor path.
    EXPECT_EQ(qlt({"project", "vcs", "update", "PRJ", "9-9", "--enabled", "true"}).error,
              "Error: update VCS processor 9-9 for PRJ\n\nCaused by:\n    VCS processor '9-9' not found on project 'PRJ'\n");
    EXPECT_TRUE(tracker.requests("POST", escaped_processor).empty());
}

}  // namespace
}  // namespace qlt::testing
