/*
 * Checks `issue comment`. SetUp answers the comments POST for every test, and words are joined
 * with single spaces and sent untrimmed. The flags decide between the plain line, nothing, a JSON
 * envelope and a dry-run line. Empty text from any source is refused before a request.
 */
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

class IssueComment : public CommandTest {
protected:
    void SetUp() override { tracker.answer("POST", "/api/issues/ABC-1/comments", Reply::json(R"({"id":"4-1"})")); }
};

TEST_F(IssueComment, WordsAreJoinedAndSentAsTheyAre) {
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1", "looks", "good"}).out, "Comment added to ABC-1.\n");
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1", " "}).out, "Comment added to ABC-1.\n");
    // Each post asks for id and text back in its query.
    EXPECT_THAT(targets(), ElementsAre("POST /api/issues/ABC-1/comments?fields=id,text",
                                       "POST /api/issues/ABC-1/comments?fields=id,text"));
    const auto requests = tracker.requests();
    EXPECT_EQ(requests[0].body, R"({"text":"looks good"})");
    // A lone space counts as text and is sent unchanged.
    EXPECT_EQ(requests[1].body, R"({"text":" "})");
}

// A signature or a Markdown rule is refused as an unknown option unless it follows "--".
TEST_F(IssueComment, AWordThatBeginsWithADashIsSentWholeBehindTheSeparatorAndNeverAltered) {
    for (const std::string word : {"-- see a=b", "---x=y", "-q uiet"}) {
        SCOPED_TRACE(word);
        // Each such word fails with status 2, and no request is sent.
        EXPECT_EQ(qlt({"issue", "comment", "ABC-1", word}).status, 2);
    }
    EXPECT_TRUE(tracker.requests().empty());
    // After "--", the same word is sent whole.
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1", "--", "-- see a=b"}).out, "Comment added to ABC-1.\n");
    ASSERT_EQ(tracker.requests().size(), 1U);
    EXPECT_EQ(tracker.requests()[0].body, R"({"text":"-- see a=b"})");
}

TEST_F(IssueComment, OutputByFlags) {
    struct Case {
        std::vector<std::string> flags;
        std::string out;
        std::size_t sent;
    };
    // The envelope is the shared head of both JSON outputs; only dry_run differs between them.
    const std::string envelope = "{\n  \"issue\": \"ABC-1\",\n  \"action\": \"comment\",\n  \"text\": \"ok now\",\n";
    // --json still prints under -q. Under --dry-run, JSON gives the envelope with dry_run true in
    // place of the DRY-RUN line.
    for (const auto& c : {
             Case{{}, "Comment added to ABC-1.\n", 1},
             Case{{"-q"}, "", 1},
             Case{{"--json", "-q"}, envelope + "  \"dry_run\": false,\n  \"ok\": true\n}\n", 1},
             Case{{"--dry-run"}, "DRY-RUN: would POST a comment to ABC-1: ok now\n", 0},
             Case{{"--dry-run", "-q"}, "", 0},
             Case{{"--dry-run", "--json"}, envelope + "  \"dry_run\": true,\n  \"ok\": true\n}\n", 0},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        const auto before = tracker.requests().size();
        std::vector<std::string> args{"issue", "comment", "ABC-1", "ok", "now"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = qlt(args);
        ASSERT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(result.out, c.out);
        // sent is 1 for a real post and 0 for any dry run.
        EXPECT_EQ(tracker.requests().size(), before + c.sent);
    }
}

TEST_F(IssueComment, WithoutTextItFailsBeforeSending) {
    const auto empty = home.root() / "empty.txt";
    // The braces build a temporary stream, which creates the empty file and closes it at once.
    std::ofstream{empty};
    const std::string message = "Error: comment text is required: pass it positionally or via --comment-file\n";
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1"}).error, message);
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1", ""}).error, message);
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1", "--comment-file", empty.string()}).error, message);
    // Empty standard input through "-" is refused too, even under --dry-run.
    EXPECT_EQ(qlt({"issue", "comment", "ABC-1", "--comment-file", "-", "--dry-run"}, "").error, message);
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
