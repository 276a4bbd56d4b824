/*
 * Tests project states. It finds the State field among a project's custom fields and lists that
 * field's bundle values as a table or JSON. A project with no State field gets a message instead
 * of an error. Errors name the short name as typed, and a State field past the first 42 fields is
 * still found.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/project/projects.hpp"

namespace qlt::testing {
namespace {

class ProjectStates : public ProjectTest {};

TEST_F(ProjectStates, ATableOfTheStateValues) {
    // The fake tracker matches the unescaped id "0 2"; the recorded target below shows it as %20.
    tracker.answer("GET", "/api/admin/projects/0 2/customFields",
                   Reply::json(R"([{"field":{"name":"State"},"bundle":{"values":[
                       {"name":"Open","description":"new work"},{"name":"Done","isResolved":true}]}}])"));
    const auto result = qlt({"project", "states", "OLD"});
    ASSERT_EQ(result.status, 0) << result.error;
    // RESOLVED reads "yes" only when isResolved is true, and a missing description stays blank.
    EXPECT_EQ(result.out,
              "+-------+----------+-------------+\n"
              "| STATE | RESOLVED | DESCRIPTION |\n"
              "+================================+\n"
              "| Open  |          | new work    |\n"
              "|-------+----------+-------------|\n"
              "| Done  | yes      |             |\n"
              "+-------+----------+-------------+\n");
    // Custom fields are requested in pages of $top=100, starting at $skip=0.
    EXPECT_EQ(targets().back(), "GET /api/admin/projects/0%202/customFields?fields=field(name),"
                                "bundle(values(name,description,isResolved))&$top=100&$skip=0");
    // JSON fills a missing description with "" and a missing isResolved with false.
    EXPECT_EQ(qlt({"project", "states", "OLD", "--json"}).out,
              "[\n  {\n    \"name\": \"Open\",\n    \"description\": \"new work\",\n    \"isResolved\": false\n  },\n"
              "  {\n    \"name\": \"Done\",\n    \"description\": \"\",\n    \"isResolved\": true\n  }\n]\n");
}

TEST_F(ProjectStates, NoStateFieldIsNoError) {
    // Type is the only field, so the command reports that no State values exist instead of
    // failing.
    tracker.answer("GET", "/api/admin/projects/0-1/customFields", Reply::json(R"([{"field":{"name":"Type"}}])"));
    EXPECT_EQ(qlt({"project", "states", "PRJ"}).out, "No State values defined for PRJ.\n");
    EXPECT_EQ(qlt({"project", "states", "PRJ", "--json"}).out, "[]\n");
}

TEST_F(ProjectStates, FailuresNameTheShortNameAsTyped) {
    // A lookup failure is nested under "list states for", using the name exactly as typed.
    EXPECT_EQ(qlt({"project", "states", "prj"}).error,
              "Error: list states for prj\n\nCaused by:\n    project 'prj' not found\n");
    tracker.answer("GET", "/api/admin/projects/0-1/customFields",
                   Reply::json(R"([{"field":{"name":"State"},"bundle":{"values":[{"name":"Open"},{"name":1}]}}])"));
    const auto bad = qlt({"project", "states", "PRJ"});
    EXPECT_EQ(bad.out, "");
    EXPECT_THAT(bad.error, ::testing::StartsWith("Error: list states for PRJ\n\nCaused by:\n    decode state value: "));
}

TEST_F(ProjectStates, AStateFieldAfterTheFirstFortyTwoFieldsIsFound) {
    std::string fields = "[";
    // Forty-five filler fields push State to the 46th entry, past the 42 the tracker sends by
    // default.
    for (int i = 0; i < 45; ++i) {
        fields += R"({"field":{"name":"F)" + std::to_string(i) + R"("},"bundle":{"values":[]}},)";
    }
    fields += R"({"field":{"name":"State"},"bundle":{"values":[{"name":"Late"}]}}])";
    tracker.answer("GET", "/api/admin/projects/0-1/customFields", Reply::json(fields));
    EXPECT_THAT(qlt({"project", "states", "PRJ"}).out, ::testing::HasSubstr("| Late  |"));
}

}  // namespace
}  // namespace qlt::testing
