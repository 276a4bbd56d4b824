/*
 * Checks `project vcs list` against the fixture's stock answers for project PRJ. It covers the
 * default table, the `--enabled-only` filter in table and JSON form, and the one-line message
 * shown when no processors remain. It also covers the error for an unknown project. Each qlt()
 * call returns the exit status, standard output and error text, and the assertions compare those
 * whole.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectVcsList : public ProjectTest {};

TEST_F(ProjectVcsList, ATableWithTheShortTypeAndTheEnabledFilter) {
    const auto all = qlt({"project", "vcs", "list", "PRJ"});
    ASSERT_EQ(all.status, 0) << all.error;
    // The TYPE cell drops the ChangesProcessor suffix that the JSON below keeps in full, so
    // GiteaChangesProcessor shows as Gitea. The second row's processor is disabled and has no
    // type, so its ENABLED and TYPE cells stay empty rather than reading 'no'.
    EXPECT_EQ(all.out,
              "+-------+---------------------+------+---------+-------+\n"
              "| ID    | SERVER URL          | PATH | ENABLED | TYPE  |\n"
              "+======================================================+\n"
              "| 81-1  | https://git.example | o/r  | yes     | Gitea |\n"
              "|-------+---------------------+------+---------+-------|\n"
              "| a/b c |                     | x/y  |         |       |\n"
              "+-------+---------------------+------+---------+-------+\n");
    EXPECT_THAT(qlt({"project", "vcs", "list", "PRJ", "--enabled-only"}).out,
                ::testing::Not(::testing::HasSubstr("a/b c")));
    // JSON keeps the filter and writes the whole $type, with the keys in the order shown.
    EXPECT_EQ(qlt({"project", "vcs", "list", "PRJ", "--enabled-only", "--json"}).out,
              "[\n  {\n    \"id\": \"81-1\",\n    \"$type\": \"GiteaChangesProcessor\",\n    \"enabled\": true,\n"
              "    \"path\": \"o/r\",\n    \"branchSpecification\": \"+:*\",\n    \"committers\": \"all\",\n"
              "    \"serverUrl\": \"https://git.example\",\n    \"serverId\": \"s1\"\n  }\n]\n");
}

TEST_F(ProjectVcsList, NoProcessorsLeftIsOneLine) {
    // With the only processor disabled, the filter leaves nothing: text gets one sentence and JSON
    // gets an empty array.
    tracker.answer("GET", "/api/admin/projects/0-1",
                   Reply::json(R"({"plugins":{"vcsIntegrationSettings":{"processors":[{"id":"1","enabled":false}]}}})"));
    EXPECT_EQ(qlt({"project", "vcs", "list", "PRJ", "--enabled-only"}).out, "No VCS integration configured for PRJ.\n");
    EXPECT_EQ(qlt({"project", "vcs", "list", "PRJ", "--enabled-only", "--json"}).out, "[]\n");
    // A processors value that is not an array is reported the same way as no processors at all.
    tracker.answer("GET", "/api/admin/projects/0-1", Reply::json(R"({"plugins":{"vcsIntegrationSettings":{"processors":7}}})"));
    EXPECT_EQ(qlt({"project", "vcs", "list", "PRJ"}).out, "No VCS integration configured for PRJ.\n");
    // The outer message names the step with the key as typed, and the cause names the project
    // lookup.
    EXPECT_EQ(qlt({"project", "vcs", "list", "nope"}).error,
              "Error: list VCS processors for nope\n\nCaused by:\n    project 'nope' not found\n");
}

}  // namespace
}  // namespace qlt::testing
