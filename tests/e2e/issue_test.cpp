/*
 * Tests issue subcommands end to end: an attachment round trip, a config with no instance, the
 * delete prompt read from standard input, comments from standard input, and schedule's date check.
 * qlt_with_input passes text on standard input through run_qlt.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class IssueCommands : public TrackerSession {
protected:
    // --config is put first so it comes before the subcommand.
    [[nodiscard]] RunResult qlt_with_input(std::vector<std::string> args, std::string input) const {
        args.insert(args.begin(), {"--config", config_file().string()});
        RunOptions options;
        options.env = home.env();
        options.stdin_text = std::move(input);
        return run_qlt(args, options);
    }
};

TEST_F(IssueCommands, AnAttachmentGoesUpAndComesBackIntoTheWorkingDirectory) {
    const std::filesystem::path work = home.root() / "work";
    std::filesystem::create_directory(work);
    // The bytes hold a NUL, a CR and a LF so that a text-mode transfer would show; 7 + 300000 =
    // 300007, the size the listing reports.
    const std::string bytes = std::string("dump\0\r\n", 7) + std::string(300'000, 'd');
    std::ofstream(work / "core.dump", std::ios::binary) << bytes;
    tracker.answer("POST", "/api/issues/A-1/attachments", Reply::json(R"([{"id":"9-1","name":"core.dump"}])"));
    tracker.answer("GET", "/api/issues/A-1/attachments",
                   Reply::json(R"([{"id":"9-1","name":"core.dump","url":"/api/files/9-1?sign=s","size":300007}])"));
    RunOptions options;
    options.env = home.env();
    options.working_directory = work;
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--config", config_file().string(), "issue", "attachment"});
        return run_qlt(args, options);
    };

    EXPECT_EQ(run({"add", "A-1", "core.dump"}).out, "Attached core.dump to A-1.\n");
    // What the fake received as the first multipart part is served back as the file, so the
    // download must equal the original bytes.
    const std::string uploaded = tracker.requests().at(0).parts.at(0).content;
    EXPECT_EQ(uploaded, bytes);
    Reply file = Reply::text(200, uploaded);
    file.content_type = "application/octet-stream";
    tracker.answer("GET", "/api/files/9-1", file);
    // The local copy is removed so the download has to recreate it.
    std::filesystem::remove(work / "core.dump");

    EXPECT_EQ(run({"get", "A-1", "core.dump", "-q"}).out, "Saved core.dump (300007 bytes) to core.dump.\n");
    std::ifstream saved(work / "core.dump", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), bytes);
}

// With no --config, the loader's error is expected without the command's own context ("delete
// A-1").
TEST_F(IssueCommands, WithoutAnInstanceTheLoaderErrorStandsAlone) {
    RunOptions options;
    options.env = home.env();
    const auto result = run_qlt({"issue", "delete", "A-1", "--yes"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, ::testing::StartsWith("Error: "));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("delete A-1")));
}

TEST_F(IssueCommands, DeleteAsksOnStandardOutputAndReadsOneLine) {
    tracker.answer("DELETE", "/api/issues/ABC-1", Reply::json(""));
    // Empty input means end of file at the prompt, which counts as no: the run exits 0 and no
    // request is sent.
    const auto refused = qlt_with_input({"issue", "delete", "ABC-1"}, "");
    EXPECT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(refused.out, "Delete issue ABC-1? [y/N] Aborted.\n");
    EXPECT_TRUE(tracker.requests().empty());
    // " Yes " with spaces is accepted. Only the first line is read, so the later "no" is ignored.
    const auto accepted = qlt_with_input({"issue", "delete", "ABC-1"}, " Yes \nno\n");
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(accepted.out, "Delete issue ABC-1? [y/N] Deleted issue ABC-1.\n");
    EXPECT_THAT(targets(), ElementsAre("DELETE /api/issues/ABC-1"));
}

TEST_F(IssueCommands, CommentFromStandardInputAndItsFailureChain) {
    // Queued answers are used in order: the first POST succeeds and the second gets 403.
    tracker.queue("POST", "/api/issues/ABC-1/comments", Reply::json(R"({"id":"4-1"})"));
    tracker.queue("POST", "/api/issues/ABC-1/comments", Reply::json(R"({"error":"denied"})", 403));
    const auto added = qlt_with_input({"issue", "comment", "ABC-1", "--comment-file", "-"}, "line one\nline two\n");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "Comment added to ABC-1.\n");
    EXPECT_EQ(tracker.requests().front().body, R"({"text":"line one\nline two\n"})");
    const auto refused = qlt({"issue", "comment", "ABC-1", "looks", "good"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, ::testing::StartsWith("Error: add comment\n\nCaused by:\n    HTTP 403 from "));
}

// The bad due date is caught before any request, so the valid start date is never written either.
TEST_F(IssueCommands, ScheduleRefusesAMalformedDueDateBeforeWritingTheStart) {
    const auto result = qlt({"issue", "schedule", "ABC-1", "--due-date", "2026-1-9", "--start-date", "2026-01-05"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("Error: set Due date on ABC-1\n"));
    EXPECT_THAT(result.err, HasSubstr("expected YYYY-MM-DD, got `2026-1-9`"));
    EXPECT_TRUE(tracker.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
