/*
 * Tests `issue set-field`, which joins the value words with single spaces and writes them as an
 * enum-style value under the field name exactly as typed. A refused first update is retried once
 * with the issue type that matches the discovered project type, and only when that type differs
 * from the one already sent. Input checks run before any request, with the value checked first.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"
#include "field_updates.hpp"

namespace qlt::testing {
namespace {

class IssueSetField : public CommandTest {};

// The field name is neither trimmed nor changed, so " Priority " appears with its spaces in both
// the body and the line. The words "Needs" and "Review" become one value.
TEST_F(IssueSetField, SendsTheJoinedValueUnderTheFieldNameAsTyped) {
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json("{}"));
    EXPECT_EQ(qlt({"issue", "set-field", "ABC-1", " Priority ", "Needs", "Review"}).out,
              " Priority  updated for ABC-1 -> Needs Review.\n");
    ASSERT_EQ(tracker.requests().size(), 1U);
    EXPECT_EQ(tracker.requests()[0].target, "/api/issues/ABC-1?fields=idReadable,customFields(name,value(name))");
    EXPECT_EQ(tracker.requests()[0].body,
              R"({"customFields":[{"name":" Priority ","$type":"SingleEnumIssueCustomField","value":{"name":"Needs Review"}}]})");
}

// The project type "OwnedProjectCustomField" maps to "OwnedIssueCustomField" for the retry, and
// the run succeeds.
TEST_F(IssueSetField, RetriesWithTheDiscoveredTypeOnlyWhenItDiffers) {
    refuse_first_update(tracker, "Stage", "OwnedProjectCustomField");
    ASSERT_EQ(qlt({"issue", "set-field", "ABC-1", "Stage", "QA"}).status, 0);
    const auto posts = tracker.requests("POST", "/api/issues/ABC-1");
    ASSERT_EQ(posts.size(), 2U);
    EXPECT_THAT(posts[1].body, ::testing::HasSubstr(R"("$type":"OwnedIssueCustomField")"));

    // This project type maps to "SingleEnumIssueCustomField", the type sent first, so the run
    // stops with the 400 error after one more POST, for a total of 3.
    refuse_first_update(tracker, "Stage", "SingleEnumProjectCustomField");
    EXPECT_THAT(qlt({"issue", "set-field", "ABC-1", "Stage", "QA"}).error,
                ::testing::StartsWith("Error: set Stage on ABC-1\n\nCaused by:\n    HTTP 400 from "));
    EXPECT_EQ(tracker.requests("POST", "/api/issues/ABC-1").size(), 3U);
}

TEST_F(IssueSetField, ChecksTheValueFirstThenTheNameAndPrintsByFlags) {
    // Both arguments are blank, and the value error is the one reported.
    EXPECT_EQ(qlt({"issue", "set-field", "ABC-1", " ", " "}).error, "Error: value is required\n");
    // With a valid value, the blank name is reported, even on a dry run.
    EXPECT_EQ(qlt({"issue", "set-field", "ABC-1", " ", "x", "--dry-run"}).error, "Error: field name is required\n");
    EXPECT_EQ(qlt({"issue", "set-field", "ABC-1", "P", "Low", "--dry-run"}).out, "DRY-RUN: would set P on ABC-1 to Low.\n");
    EXPECT_EQ(qlt({"issue", "set-field", "ABC-1", "P", "Low", "--dry-run", "--json"}).out,
              "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"set-field\",\n  \"field\": \"P\",\n  \"value\": \"Low\",\n"
              "  \"dry_run\": true,\n  \"ok\": true\n}\n");
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
