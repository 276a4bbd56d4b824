/*
 * End-to-end tests of the work commands against a tracker stubbed by TrackerSession. `work check`
 * lists issues without work items on standard output and names on standard error the issues whose
 * work items could not be read; it adds log lines only when QUILLET_LOG asks for them. `work
 * delete` takes its confirmation from standard input.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class WorkCommands : public TrackerSession {};

TEST_F(WorkCommands, CheckListsTheUncheckedOnStandardErrorAndLogsOnlyWhenAsked) {
    // A-1 answers with an empty list, so it is listed as unchecked; A-2's work items answer 403,
    // so it is counted as the one issue that could not be checked.
    tracker.answer("GET", "/api/issues", Reply::json(R"([{"idReadable":"A-1","summary":"s"},{"idReadable":"A-2"}])"));
    tracker.answer("GET", "/api/issues/A-1/timeTracking/workItems", Reply::json("[]"));
    tracker.answer("GET", "/api/issues/A-2/timeTracking/workItems", Reply::json("{}", 403));
    const auto quiet_log = qlt({"work", "check", "--date", "2026-03-01"});
    ASSERT_EQ(quiet_log.status, 0) << quiet_log.err;
    EXPECT_EQ(quiet_log.out, "- A-1: s\n");
    EXPECT_EQ(quiet_log.err, "could not check work items of 1 issue: A-2\n");

    // With the api module logging at warn, the skip shows as a log line; the test finds that line
    // in standard output next to the listing.
    const auto logged = qlt({"work", "check", "--date", "2026-03-01"}, {{"QUILLET_LOG", "quillet_client::api=warn"}});
    EXPECT_THAT(logged.out, HasSubstr("could not fetch work items for issue; skipping"));
    EXPECT_THAT(logged.out, HasSubstr("- A-1: s\n"));
}

TEST_F(WorkCommands, DeleteReadsItsAnswerFromStandardInput) {
    tracker.answer("DELETE", "/api/issues/A-1/timeTracking/workItems/7", Reply::json(""));
    RunOptions options;
    options.env = home.env();
    options.stdin_text = "yes\n";
    // The run goes through run_qlt directly so that stdin_text can answer the prompt. The echo of
    // the typed answer is not in the output, so the prompt and the confirmation share one line.
    const auto result = run_qlt({"--config", config_file().string(), "work", "delete", "A-1", "7"}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Delete work item 7 from A-1? [y/N] Deleted work item 7 from A-1.\n");
    EXPECT_THAT(targets(), ElementsAre("DELETE /api/issues/A-1/timeTracking/workItems/7"));
}

}  // namespace
}  // namespace qlt::testing
