/*
 * Tests work delete, which prints a question and deletes only on a yes answer. -y answers the
 * question for the user, and --dry-run skips the request. The fixture registers an empty reply for
 * the delete, and deletes() counts the delete requests the tracker has seen, so each test measures
 * how many went out.
 */
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* question = "Delete work item 9/1 from A-1? [y/N] ";

class WorkDelete : public CommandTest {
protected:
    WorkDelete() { tracker.answer("DELETE", "/api/issues/A-1/timeTracking/workItems/9/1", Reply::json("")); }

    std::size_t deletes() const { return tracker.requests("DELETE", "/api/issues/A-1/timeTracking/workItems/9/1").size(); }
};

TEST_F(WorkDelete, OnlyYesGoesOn) {
    struct Case {
        std::string input;
        bool deletes;
    };
    // Yes is accepted with surrounding spaces, in any case and without a newline. No, an empty
    // line, end of input and yes followed by more words all abort.
    for (const auto& [input, deleted] : {Case{"y\n", true}, Case{" YES \n", true}, Case{"Yes", true},
                                         Case{"n\n", false}, Case{"\n", false}, Case{"", false},
                                         Case{"yes please\n", false}}) {
        const auto before = deletes();
        const auto result = qlt({"work", "delete", "A-1", "9/1"}, input);
        ASSERT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(result.out, std::string(question) + (deleted ? "Deleted work item 9/1 from A-1.\n" : "Aborted.\n"))
            << input;
        EXPECT_EQ(deletes() - before, deleted ? 1U : 0U) << input;
    }
    // The work id's slash is sent percent-encoded as %2F, while the reply is registered under the
    // plain path.
    EXPECT_EQ(targets().front(), "DELETE /api/issues/A-1/timeTracking/workItems/9%2F1");
}

TEST_F(WorkDelete, TheEnvelopeSaysWhetherTheUserRefused) {
    // Even with -q the question is printed; a refusal gives ok false and aborted true in the
    // envelope.
    const auto refused = qlt({"-q", "work", "delete", "A-1", "9/1", "--json"}, "no\n");
    EXPECT_EQ(refused.out, std::string(question) + R"({
  "issue": "A-1",
  "action": "work-delete",
  "work_id": "9/1",
  "dry_run": false,
  "ok": false,
  "aborted": true
}
)");
    // -y answers the question, so no input is needed and the one delete goes out.
    const auto done = qlt({"work", "delete", "A-1", "9/1", "--json", "-y"});
    EXPECT_THAT(done.out, ::testing::HasSubstr("\"ok\": true,\n  \"aborted\": false\n}\n"));
    EXPECT_EQ(deletes(), 1U);
}

TEST_F(WorkDelete, QuietAndDryRunSilenceTheLinesAndAskNothing) {
    // A dry run neither asks nor sends, even without -y, and -q silences its line.
    EXPECT_EQ(qlt({"--dry-run", "work", "delete", "A-1", "9/1"}, "n\n").out,
              "DRY-RUN: would delete work item 9/1 from A-1.\n");
    EXPECT_EQ(qlt({"--dry-run", "-q", "work", "delete", "A-1", "9/1", "-y"}).out, "");
    // -q keeps the question but drops the result line. Of these four runs only the last, with -y
    // and no --dry-run, sends a delete.
    EXPECT_EQ(qlt({"-q", "work", "delete", "A-1", "9/1"}, "n\n").out, question);
    EXPECT_EQ(qlt({"-q", "work", "delete", "A-1", "9/1", "-y"}).out, "");
    EXPECT_EQ(deletes(), 1U);
}

TEST_F(WorkDelete, ARefusedDeleteNamesTheWorkItem) {
    // Registering a 404 replaces the fixture's reply; the error names the work item.
    tracker.answer("DELETE", "/api/issues/A-1/timeTracking/workItems/9/1", Reply::json("{}", 404));
    EXPECT_THAT(qlt({"work", "delete", "A-1", "9/1", "-y"}).error,
                ::testing::StartsWith("Error: delete work item 9/1\n\nCaused by:\n    HTTP 404"));
}

}  // namespace
}  // namespace qlt::testing
