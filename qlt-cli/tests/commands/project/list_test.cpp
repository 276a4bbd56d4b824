/*
 * Tests project list against ProjectTest's two projects: the table in reply order, the JSON form,
 * an empty reply and a 403.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectList : public ProjectTest {};

TEST_F(ProjectList, ATableOfEveryProjectInReplyOrder) {
    // The global -q and --dry-run flags do not affect this read, and the table still prints.
    const auto result = qlt({"--dry-run", "-q", "project", "list"});
    ASSERT_EQ(result.status, 0) << result.error;
    // The two-line description spans two table rows. The leader shows as "Full Name (login)",
    // ARCHIVED reads "yes" only when true, and a null description stays blank.
    EXPECT_EQ(result.out,
              "+------------+------+----------------+----------+-------------+-----+\n"
              "| SHORT NAME | NAME | LEADER         | ARCHIVED | DESCRIPTION | ID  |\n"
              "+===================================================================+\n"
              "| PRJ        | Main | Ann Lee (alee) |          | two         | 0-1 |\n"
              "|            |      |                |          | lines       |     |\n"
              "|------------+------+----------------+----------+-------------+-----|\n"
              "| OLD        | Old  |                | yes      |             | 0 2 |\n"
              "+------------+------+----------------+----------+-------------+-----+\n");
    // A single GET is made, asking for the leader fields shown.
    EXPECT_THAT(targets(), ::testing::ElementsAre(::testing::StartsWith(
                               "GET /api/admin/projects?fields=id,shortName,name,description,archived,"
                               "leader(id,login,fullName,email,banned)")));
}

TEST_F(ProjectList, JsonEmptyAndFailure) {
    EXPECT_THAT(qlt({"project", "list", "--json"}).out,
                ::testing::StartsWith("[\n  {\n    \"id\": \"0-1\",\n    \"shortName\": \"PRJ\",\n"));
    // A project with no leader gets an explicit "leader": null in JSON.
    EXPECT_THAT(qlt({"project", "list", "--json"}).out, ::testing::HasSubstr("\"archived\": true,\n    \"leader\": null\n"));
    // An empty list gives a message in text mode and [] in JSON.
    tracker.answer("GET", "/api/admin/projects", Reply::json("[]"));
    EXPECT_EQ(qlt({"project", "list"}).out, "No projects.\n");
    EXPECT_EQ(qlt({"project", "list", "--json"}).out, "[]\n");
    // On a 403 nothing reaches stdout, and the error is wrapped under "list projects".
    tracker.answer("GET", "/api/admin/projects", Reply::json("{}", 403));
    const auto failed = qlt({"project", "list"});
    EXPECT_EQ(failed.out, "");
    EXPECT_THAT(failed.error, ::testing::StartsWith("Error: list projects\n\nCaused by:\n    HTTP 403"));
}

}  // namespace
}  // namespace qlt::testing
