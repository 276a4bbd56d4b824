/*
 * Tests the work add command through CommandTest. Its qlt helper runs a command line, tracker
 * answers and records requests, and targets lists the request lines that were sent.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

class WorkAdd : public CommandTest {};

TEST_F(WorkAdd, JoinsTheWordsAndLogsThemOnce) {
    // The issue id holds a space. The reply is registered under the plain path, while the recorded
    // target shows the space as %20.
    tracker.answer("POST", "/api/issues/A 1/timeTracking/workItems", Reply::json("{}"));
    const auto result = qlt({"work", "add", "A 1", "30", "fixed", " ", "it"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out, "Work item added successfully.\n");
    EXPECT_THAT(targets(), ElementsAre("POST /api/issues/A%201/timeTracking/workItems"
                                       "?fields=date,duration(minutes),author(login),text"));
    // The description words are joined with single spaces, so fixed, a lone space and it give
    // fixed, three spaces, it. The minutes go out as a presentation string.
    EXPECT_EQ(tracker.requests().back().body, R"({"duration":{"presentation":"30m"},"text":"fixed   it"})");
    // -q silences the success line.
    EXPECT_EQ(qlt({"-q", "work", "add", "A 1", "1", "x"}).out, "");
}

TEST_F(WorkAdd, DryRunPrintsTheLineOrTheEnvelopeAndSendsNothing) {
    EXPECT_EQ(qlt({"--dry-run", "work", "add", "A-1", "45", "code", "review", "x"}).out,
              "DRY-RUN: would log 45 minutes to A-1 (code review x).\n");
    EXPECT_EQ(qlt({"--dry-run", "-q", "work", "add", "A-1", "45", "x"}).out, "");
    // Even with -q, --json still prints the dry-run envelope.
    EXPECT_EQ(qlt({"--dry-run", "-q", "work", "add", "A-1", "45", "a", "b", "--json"}).out, R"({
  "issue": "A-1",
  "action": "work-add",
  "minutes": 45,
  "description": "a b",
  "dry_run": true,
  "ok": true
}
)");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(WorkAdd, InputIsCheckedAfterTheConfigurationAndBeforeTheDryRunFlag) {
    // Both checks run despite --dry-run. With 0 minutes and an empty description the description
    // error wins, so the description is checked before the minutes.
    EXPECT_EQ(qlt({"--dry-run", "work", "add", "A-1", "0", "x"}).error,
              "Error: minutes must be a positive integer\n");
    EXPECT_EQ(qlt({"--dry-run", "work", "add", "A-1", "0", ""}).error, "Error: description is required\n");
    EXPECT_TRUE(tracker.requests().empty());
    // Once the instance has an empty url and token, that configuration error comes before the
    // invalid input.
    files.add_instance("test", "url: \"\"\ntoken: \"\"\n");
    EXPECT_THAT(qlt({"--dry-run", "work", "add", "A-1", "0", ""}).error, ::testing::StartsWith("Error: url and token"));
}

TEST_F(WorkAdd, ARefusedPostNamesTheStep) {
    tracker.answer("POST", "/api/issues/A-1/timeTracking/workItems", Reply::json("{}", 400));
    // On a 400 reply --json prints nothing to standard output; the error names the step, then the
    // HTTP cause.
    const auto result = qlt({"work", "add", "A-1", "5", "x", "--json"});
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: add work item\n\nCaused by:\n    HTTP 400"));
}

}  // namespace
}  // namespace qlt::testing
