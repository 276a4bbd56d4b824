/*
 * Tests for the "issue daily-sync" command against a fake tracker. Each test registers replies for
 * the three POST endpoints of ABC-1 (work item, comment and state), runs the command with chosen
 * options, and checks stdout, stderr, the exit status and the recorded requests. The steps are
 * expected to run in a fixed order: work log, then comment, then state. A failing step stops the
 * later ones and leaves a partial report. Option checks and dry runs are expected to send nothing.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

// All three are POST targets; the state change posts to the issue path itself, with a customFields
// body.
constexpr const char* work_path = "/api/issues/ABC-1/timeTracking/workItems";
constexpr const char* comment_path = "/api/issues/ABC-1/comments";
constexpr const char* state_path = "/api/issues/ABC-1";

class IssueDailySync : public CommandTest {
protected:
    // Gives every step a success reply, so a test can queue one failure on top of it.
    void serve_all() {
        tracker.answer("POST", work_path, Reply::json("{}"));
        tracker.answer("POST", comment_path, Reply::json("{}"));
        tracker.answer("POST", state_path, Reply::json("{}"));
    }
    // Turns each recorded request into "path body", so that order and payload are compared in one
    // ElementsAre. Every recorded request is included, not only POSTs.
    std::vector<std::string> posted() const {
        std::vector<std::string> out;
        for (const auto& request : tracker.requests()) {
            out.push_back(request.path + " " + request.body);
        }
        return out;
    }
    // Puts the command words and the issue id in front, so tests pass only options: sync({"-q"})
    // yields {"issue","daily-sync","ABC-1","-q"}.
    static std::vector<std::string> sync(std::vector<std::string> options) {
        options.insert(options.begin(), {"issue", "daily-sync", "ABC-1"});
        return options;
    }
};

TEST_F(IssueDailySync, TheStepsRunInOrderAndAreReported) {
    serve_all();
    // Thirty minutes becomes the presentation "30m" in the work item body, and --work supplies
    // that item's text apart from the comment.
    const auto result = qlt(sync({"--minutes", "30", "--work", "Review", "--comment", "Done for today", "--state", "Done"}));
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out,
              "Daily sync completed for ABC-1.\n- logged 30 minutes\n- added comment\n- set state to Done\n");
    EXPECT_THAT(posted(),
                ElementsAre(std::string(work_path) + R"( {"duration":{"presentation":"30m"},"text":"Review"})",
                            std::string(comment_path) + R"( {"text":"Done for today"})",
                            std::string(state_path) +
                                R"( {"customFields":[{"name":"State","$type":"StateIssueCustomField","value":{"name":"Done"}}]})"));
}

TEST_F(IssueDailySync, WithoutWorkTextTheCommentIsBothTheWorkItemTextAndTheComment) {
    serve_all();
    // A whitespace-only comment still counts as text. It is sent unchanged, neither trimmed nor
    // rejected, both as the work item text and as the comment.
    ASSERT_EQ(qlt(sync({"--minutes", "30", "--comment", "  "})).status, 0);
    EXPECT_THAT(posted(), ElementsAre(std::string(work_path) + R"( {"duration":{"presentation":"30m"},"text":"  "})",
                                      std::string(comment_path) + R"( {"text":"  "})"));
}

TEST_F(IssueDailySync, EachFailingStepReportsTheStepsBeforeItAndStopsThere) {
    struct Case {
        const char* failing;
        std::string out;
        std::size_t sent;
    };
    // Each case names the step that fails, the partial report expected on stdout, and how many
    // requests are sent, counting the failing one. A failing first step prints nothing at all.
    const std::vector<Case> cases{
        {work_path, "", 1},
        {comment_path, "Partial sync for ABC-1:\n- logged 30 minutes\n", 2},
        {state_path, "Partial sync for ABC-1:\n- logged 30 minutes\n- added comment\n", 3},
    };
    // The standing replies are registered again on each pass, and the queued error goes to the
    // next POST on that path ahead of them. Counting from `before` keeps each pass's requests
    // apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        tracker.answer("POST", work_path, Reply::json("{}"));
        tracker.answer("POST", comment_path, Reply::json("{}"));
        tracker.answer("POST", state_path, Reply::json("{}"));
        tracker.queue("POST", c.failing, Reply::json(R"({"error":"nope"})", 403));
        const auto before = tracker.requests().size();
        // With no --work, "note" is also the work item text, so the minutes are valid here.
        const auto result = qlt(sync({"--minutes", "30", "--comment", "note", "--state", "Done"}));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        // The step's own error, with no context of the command above it.
        EXPECT_THAT(result.error, ::testing::StartsWith("Error: HTTP 403 from " + tracker.url() + c.failing));
        EXPECT_EQ(tracker.requests().size() - before, c.sent);
    }
}

TEST_F(IssueDailySync, QuietHidesThePartialReportButNotTheError) {
    serve_all();
    tracker.queue("POST", comment_path, Reply::json("{}", 500));
    // With -q the partial report is withheld but the error still reaches stderr.
    const auto result = qlt(sync({"--minutes", "30", "--comment", "note", "-q"}));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.error, ::testing::StartsWith("Error: HTTP 500 from "));
    // A successful state-only sync under -q also prints nothing; the state reply from serve_all
    // still answers.
    EXPECT_EQ(qlt(sync({"--state", "Done", "-q"})).out, "");
}

TEST_F(IssueDailySync, ChecksFailBareAndSendNothing) {
    // --work alone, or zero minutes with an empty comment, counts as nothing to do. These
    // validation errors carry no "Caused by" chain.
    EXPECT_EQ(qlt(sync({"--work", "Review"})).error, "Error: nothing to do: provide --minutes, --comment, or --state\n");
    EXPECT_EQ(qlt(sync({"--minutes", "0", "--comment", ""})).error,
              "Error: nothing to do: provide --minutes, --comment, or --state\n");
    // Minutes with only a state leave the work item without text, so the command fails before
    // printing or sending.
    const auto no_text = qlt(sync({"--minutes", "30", "--state", "Done"}));
    EXPECT_EQ(no_text.error, "Error: work log requires --work or --comment when --minutes is set\n");
    EXPECT_EQ(no_text.out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueDailySync, DryRunListsWhatWouldRunWithoutChecking) {
    // A dry run lists the plan even when the checks would fail: no options give a header with no
    // steps, and minutes without text show empty parentheses.
    EXPECT_EQ(qlt(sync({"--dry-run"})).out, "DRY-RUN: would run daily sync for ABC-1:\n");
    EXPECT_EQ(qlt(sync({"--dry-run", "--minutes", "30"})).out,
              "DRY-RUN: would run daily sync for ABC-1:\n- log 30 minutes ()\n");
    EXPECT_EQ(qlt(sync({"--dry-run", "--minutes", "30", "--comment", "note", "--state", "In Progress"})).out,
              "DRY-RUN: would run daily sync for ABC-1:\n- log 30 minutes (note)\n- add comment: note\n"
              "- set state to In Progress\n");
    // -q silences the dry-run plan too.
    EXPECT_EQ(qlt(sync({"--dry-run", "-q", "--state", "Done"})).out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
