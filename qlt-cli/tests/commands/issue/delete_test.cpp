/*
 * Tests for "issue delete". The command asks for confirmation on stdin and sends DELETE
 * /api/issues/<id> only on a yes; --yes or -y skip the question. SetUp serves a success reply for
 * ABC-1, and each test checks stdout, stderr and the recorded requests.
 */
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

class IssueDelete : public CommandTest {
protected:
    void SetUp() override { tracker.answer("DELETE", "/api/issues/ABC-1", Reply::json("")); }
};

TEST_F(IssueDelete, OnlyYesGoesOn) {
    struct Case {
        const char* input;
        bool deletes;
    };
    // Only the first line of input is judged, ignoring case and surrounding spaces. "y" and "yes"
    // go on, and so does a final line without a newline. "ye", empty input and a blank first line
    // abort.
    for (const auto& c : {Case{"y\n", true}, Case{"Y\n", true}, Case{"yes\n", true}, Case{"YES", true},
                          Case{" yes \n", true}, Case{"ye\n", false}, Case{"n\n", false}, Case{"\n", false},
                          Case{"", false}, Case{"\nyes\n", false}}) {
        SCOPED_TRACE(c.input);
        const auto before = tracker.requests().size();
        const auto result = qlt({"issue", "delete", "ABC-1"}, c.input);
        // Aborting is not an error: the status is 0 either way.
        ASSERT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(result.out, std::string("Delete issue ABC-1? [y/N] ") +
                                  (c.deletes ? "Deleted issue ABC-1.\n" : "Aborted.\n"));
        EXPECT_EQ(tracker.requests().size(), before + (c.deletes ? 1 : 0));
    }
    // The first request recorded is the delete itself.
    EXPECT_EQ(targets().front(), "DELETE /api/issues/ABC-1");
}

TEST_F(IssueDelete, QuietKeepsTheQuestionAndAbortedButNotTheStatus) {
    // -q keeps the question and "Aborted." but hides the "Deleted" line after --yes; only that run
    // sends a request.
    EXPECT_EQ(qlt({"-q", "issue", "delete", "ABC-1"}, "n\n").out, "Delete issue ABC-1? [y/N] Aborted.\n");
    EXPECT_EQ(qlt({"-q", "issue", "delete", "ABC-1", "--yes"}).out, "");
    EXPECT_EQ(tracker.requests().size(), 1U);
}

TEST_F(IssueDelete, DryRunAsksNothingAndSendsNothing) {
    // The dry run prints the id as given, with its space and slash not escaped, and reads no
    // input.
    EXPECT_EQ(qlt({"issue", "delete", "A B/1", "--dry-run"}).out, "DRY-RUN: would DELETE /api/issues/A B/1\n");
    EXPECT_EQ(qlt({"issue", "delete", "ABC-1", "--dry-run", "-q"}).out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueDelete, FailuresNameTheIssueOrComeFromTheConfiguration) {
    tracker.answer("DELETE", "/api/issues/ABC-2", Reply::json(R"({"error":"gone"})", 404));
    // A tracker error is wrapped with "delete <id>" as context.
    EXPECT_THAT(qlt({"issue", "delete", "ABC-2", "-y"}).error,
                ::testing::StartsWith("Error: delete ABC-2\n\nCaused by:\n    HTTP 404 from "));

    const auto no_token = home.root() / "no-token.yml";
    std::ofstream(no_token) << "url: " << tracker.url() << "\n";
    // A configuration with a url but no token fails before the question is printed and before any
    // request, so only the ABC-2 delete is recorded.
    const auto result = qlt({"--config", no_token.string(), "issue", "delete", "ABC-1"}, "y\n");
    EXPECT_EQ(result.error, "Error: url and token must be set; run 'qlt auth login --base-url <url>'\n");
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(targets(), ElementsAre("DELETE /api/issues/ABC-2"));
}

}  // namespace
}  // namespace qlt::testing
