/*
 * Checks `project vcs show`, which prints one processor of a project as labelled lines in a shared
 * column, or as JSON. It fails when no processor on the project has the given id.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectVcsShow : public ProjectTest {};

TEST_F(ProjectVcsShow, EightLabelledLinesWithTheWholeType) {
    // Unlike the list table, type keeps its full name here. The longest label, 'branch
    // specification:', overruns the padding, so its value starts one column later than the others.
    EXPECT_EQ(qlt({"project", "vcs", "show", "PRJ", "81-1"}).out,
              "id:                  81-1\n"
              "type:                GiteaChangesProcessor\n"
              "enabled:             yes\n"
              "server url:          https://git.example\n"
              "server id:           s1\n"
              "path:                o/r\n"
              "branch specification: +:*\n"
              "committers:          all\n");
    const auto bare = qlt({"project", "vcs", "show", "PRJ", "a/b c"}).out;
    // A missing type prints an empty value after its label, and enabled false reads 'no'.
    EXPECT_THAT(bare, ::testing::HasSubstr("type:                \nenabled:             no\n"));
    // This processor's JSON has no $type, serverId or server URL value, and empty strings stay
    // empty strings.
    EXPECT_EQ(qlt({"project", "vcs", "show", "PRJ", "a/b c", "--json"}).out,
              "{\n  \"id\": \"a/b c\",\n  \"enabled\": false,\n  \"path\": \"x/y\",\n  \"branchSpecification\": \"\",\n"
              "  \"committers\": \"\",\n  \"serverUrl\": \"\"\n}\n");
}

TEST_F(ProjectVcsShow, AnIdOfAnotherCaseIsNotOnTheProject) {
    // Ids are matched case-sensitively, so the upper-case form of 'a/b c' is not found.
    EXPECT_EQ(qlt({"project", "vcs", "show", "PRJ", "A/B C"}).error,
              "Error: show VCS processor A/B C for PRJ\n\nCaused by:\n    VCS processor 'A/B C' not found on project 'PRJ'\n");
}

}  // namespace
}  // namespace qlt::testing
