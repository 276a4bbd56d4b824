/*
 * Tests project show. It prints six aligned labelled lines, matches the short name by exact case,
 * and escapes terminal-steering characters that come from the tracker. It also finds a project
 * beyond the first page.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectShow : public ProjectTest {};

TEST_F(ProjectShow, SixLabelledLines) {
    // The description's newline is printed raw. A missing leader or null description leaves the
    // label followed by nothing.
    EXPECT_EQ(qlt({"project", "show", "PRJ"}).out,
              "short name:  PRJ\nname:        Main\nid:          0-1\narchived:    no\n"
              "leader:      Ann Lee (alee)\ndescription: two\nlines\n");
    EXPECT_EQ(qlt({"project", "show", "OLD"}).out,
              "short name:  OLD\nname:        Old\nid:          0 2\narchived:    yes\nleader:      \ndescription: \n");
    // In JSON a null description becomes "" while a missing leader stays null.
    EXPECT_THAT(qlt({"project", "show", "OLD", "--json"}).out,
                ::testing::StartsWith("{\n  \"id\": \"0 2\",\n  \"shortName\": \"OLD\",\n  \"name\": \"Old\",\n"
                                      "  \"description\": \"\",\n  \"archived\": true,\n  \"leader\": null\n}\n"));
}

TEST_F(ProjectShow, AnInexactShortNameFailsWithThatMessageAlone) {
    // Matching is case-sensitive, and this error has no "Caused by" chain.
    const auto result = qlt({"project", "show", "prj"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.error, "Error: project 'prj' not found\n");
}

TEST_F(ProjectShow, TrackerTextCannotSteerTheTerminal) {
    tracker.answer("GET", "/api/admin/projects",
                   Reply::json(R"([{"id":"0-1","shortName":"PRJ","name":"a\u001b[2Jb\nforged: x",)"
                               R"("description":"one\ntwo\u202e","leader":{"login":"l\u0007"}}])"));
    EXPECT_EQ(qlt({"project", "show", "PRJ"}).out,
              "short name:  PRJ\nname:        a\\u{1b}[2Jb\\u{a}forged: x\nid:          0-1\narchived:    no\n"
              "leader:      l\\u{7}\ndescription: one\ntwo\\u{202e}\n");
    EXPECT_THAT(qlt({"project", "show", "PRJ", "--json"}).out, ::testing::HasSubstr(R"("name": "a\u001b[2Jb\nforged: x")"));
}

TEST_F(ProjectShow, ThePageWithTheProjectIsRead) {
    // Sixty projects: the one asked for is past the 42 the tracker sends when no page is asked for.
    std::string page = "[";
    for (int i = 0; i < 60; ++i) {
        // A comma goes before every entry except the first, so the array stays valid.
        page += (i ? "," : "") + std::string(R"({"id":"0-)") + std::to_string(i) + R"(","shortName":"P)" +
                std::to_string(i) + R"("})";
    }
    tracker.answer("GET", "/api/admin/projects", Reply::json(page + "]"));
    EXPECT_THAT(qlt({"project", "show", "P59"}).out, ::testing::HasSubstr("id:          0-59\n"));
}

}  // namespace
}  // namespace qlt::testing
