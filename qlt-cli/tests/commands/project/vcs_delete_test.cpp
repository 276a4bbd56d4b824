/*
 * Tests project vcs delete on the fixture's disabled processor, whose id "a/b c" holds a slash and
 * a space. The fixture answers DELETE at escaped_processor, and deletes() counts those calls. The
 * tests cover reporting, escaping, previews and failure context.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectVcsDelete : public ProjectTest {
protected:
    ProjectVcsDelete() { tracker.answer("DELETE", escaped_processor, Reply::json("")); }

    std::size_t deletes() const { return tracker.requests("DELETE", escaped_processor).size(); }
};

TEST_F(ProjectVcsDelete, DeletesWithoutAskingAndReports) {
    // Stdin holds "n", yet the delete still happens because the command never asks for
    // confirmation.
    const auto done = qlt({"project", "vcs", "delete", "PRJ", "a/b c"}, "n\n");
    ASSERT_EQ(done.status, 0) << done.error;
    EXPECT_EQ(done.out, "Deleted VCS processor a/b c from PRJ.\n");
    // The slash and the space are sent as %2F and %20, so the id stays a single path segment.
    EXPECT_EQ(targets().back(), "DELETE /api/admin/projects/0-1/plugins/vcsIntegrationSettings/processors/a%2Fb%20c");
    EXPECT_EQ(qlt({"-q", "project", "vcs", "delete", "PRJ", "a/b c"}).out, "");
    EXPECT_EQ(qlt({"-q", "project", "vcs", "delete", "PRJ", "a/b c", "--json"}).out,
              "{\n  \"project\": \"PRJ\",\n  \"action\": \"vcs-delete\",\n  \"id\": \"a/b c\",\n  \"dry_run\": false,\n"
              "  \"ok\": true\n}\n");
    // All three runs sent a DELETE; -q and --json only change what is printed.
    EXPECT_EQ(deletes(), 3U);
}

TEST_F(ProjectVcsDelete, APreviewHasNoPayloadLine) {
    // The preview shows the id unescaped with a <PRJ> placeholder and no payload line. In JSON the
    // payload is null.
    EXPECT_EQ(qlt({"--dry-run", "project", "vcs", "delete", "PRJ", "a/b c"}).out,
              "DRY-RUN: would send DELETE /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors/a/b c\n");
    EXPECT_EQ(qlt({"--dry-run", "project", "vcs", "delete", "PRJ", "a/b c", "--json"}).out,
              "{\n  \"project\": \"PRJ\",\n  \"action\": \"vcs-delete\",\n  \"dry_run\": true,\n"
              "  \"endpoint\": \"DELETE /api/admin/projects/<PRJ>/plugins/vcsIntegrationSettings/processors/a/b c\",\n"
              "  \"payload\": null\n}\n");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(ProjectVcsDelete, AFailedDeleteNamesProcessorAndProject) {
    // A 500 makes the error name both the processor and the project.
    tracker.answer("DELETE", escaped_processor, Reply::json("{}", 500));
    const auto failed = qlt({"project", "vcs", "delete", "PRJ", "a/b c"});
    EXPECT_EQ(failed.out, "");
    EXPECT_THAT(failed.error, ::testing::StartsWith("Error: delete VCS processor a/b c for PRJ\n\nCaused by:\n    HTTP 500"));
}

}  // namespace
}  // namespace qlt::testing
