/*
 * Tests qlt's `project` commands against a fake tracker with one project, PRJ with id 0-7, whose
 * single VCS processor has the id "p 1", containing a space. The fixture gives standing answers
 * for the project list and for that project's plugin settings. The tests check the requests sent
 * for a delete, that a dry run sends none, and the error for an unknown project.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class ProjectCommands : public TrackerSession {
protected:
    ProjectCommands() {
        tracker.answer("GET", "/api/admin/projects", Reply::json(R"([{"id":"0-7","shortName":"PRJ","name":"Main"}])"));
        tracker.answer("GET", "/api/admin/projects/0-7",
                       Reply::json(R"({"plugins":{"vcsIntegrationSettings":{"processors":[{"id":"p 1","enabled":true}]}}})"));
    }
};

TEST_F(ProjectCommands, DeleteFindsTheProcessorThenDeletesItWithoutAsking) {
    tracker.answer("DELETE", "/api/admin/projects/0-7/plugins/vcsIntegrationSettings/processors/p 1", Reply::json(""));
    const auto result = qlt({"project", "vcs", "delete", "PRJ", "p 1"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Deleted VCS processor p 1 from PRJ.\n");
    // The project list is fetched twice before the plugin settings, and no confirmation is asked.
    // The DELETE path carries the space as %20, while the message keeps "p 1".
    EXPECT_THAT(targets(), ElementsAre(StartsWith("GET /api/admin/projects?"), StartsWith("GET /api/admin/projects?"),
                                       StartsWith("GET /api/admin/projects/0-7?fields=plugins("),
                                       "DELETE /api/admin/projects/0-7/plugins/vcsIntegrationSettings/processors/p%201"));
}

TEST_F(ProjectCommands, ADryRunSendsNothing) {
    // The printed path keeps the placeholder <PRJ> unresolved, which fits the empty request log:
    // not even the project lookup is sent.
    const auto result = qlt({"--dry-run", "project", "vcs", "update", "PRJ", "p 1", "--enabled", "false"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "DRY-RUN: would send POST /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors/p 1\n"
              "payload: {\"enabled\":false}\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(ProjectCommands, AnUnknownProjectFailsWithStatusOne) {
    // "prj" in lower case does not match the existing PRJ; the failure gives status 1 and writes
    // only to standard error.
    const auto result = qlt({"project", "show", "prj"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: project 'prj' not found\n");
}

}  // namespace
}  // namespace qlt::testing
