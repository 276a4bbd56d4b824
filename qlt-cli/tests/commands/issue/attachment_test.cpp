/*
 * Exercises the attachment commands against the fake tracker, and format_size directly. The
 * IssueAttachment fixture makes a work directory the process's current directory for each test, so
 * relative names such as "notes.txt" land there, and it restores the previous directory
 * afterwards. list_one serves an issue listing whose url and size decide what `get` fetches and
 * accepts. entries() shows what a command left behind, which is how the tests see that no
 * temporary file survives. The `get` tests check the destination before any request, keep the old
 * file when a download fails, and send the token only to the tracker's own origin.
 */
#include "commands/issue/attachment.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(FormatSize, UnitsOf1024WithTwoDecimalsTiesToEven) {
    // 1152/1024 is 1.125, which rounds to 1.12, and 1408/1024 is 1.375, which rounds to 1.38; both
    // go toward the even digit. 1'048'575 bytes is just under 1 MB, so it stays in KB as 1024.00.
    // 5 << 40 bytes stays in GB as 5120.00, GB being the largest unit here. A negative size prints
    // as 0 B.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1152, "1.12 KB"},
        {1408, "1.38 KB"},
        {1'048'575, "1024.00 KB"},
        {1'048'576, "1.00 MB"},
        {1'073'741'823, "1024.00 MB"},
        {1'073'741'824, "1.00 GB"},
        {std::int64_t{5} << 40, "5120.00 GB"},
        {-1, "0 B"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(commands::issue::attachment::format_size(bytes), text) << bytes;
    }
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so it is closed and the bytes are on disk when the statement ends.
void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs in a directory of its own, which is the current directory for the test.
class IssueAttachment : public CommandTest {
protected:
    // The current directory is process-wide, so the destructor must restore it or later tests
    // would run inside this test's work directory.
    IssueAttachment() : previous_(fs::current_path()) {
        fs::create_directories(work);
        fs::current_path(work);
    }
    ~IssueAttachment() override { fs::current_path(previous_); }

    // The listing of ABC-1: one attachment of this name, its bytes at /api/files/1; the size
    // only when one is given.
    void list_one(const std::string& name, const std::string& url = "/api/files/1?sign=x",
                  const std::string& size_and_type = R"("mimeType":"text/plain")") {
        // The created time of 1741953600000 ms is the fixed clock's instant. Unless size_and_type
        // holds a "size", the listing gives no size.
        tracker.answer("GET", "/api/issues/ABC-1/attachments",
                       Reply::json(R"([{"id":"8-1","name":")" + name + R"(","url":")" + url + R"(",)" +
                                   size_and_type + R"(,"created":1741953600000,)"
                                   R"("author":{"login":"ann","fullName":"Ann"}}])"));
    }

    // Files left in the work directory.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted because directory_iterator gives no order, so comparisons with an expected list
        // are stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    const fs::path work = home.root() / "work";

private:
    fs::path previous_;
};

TEST_F(IssueAttachment, ListPrintsATableTheJsonOrNone) {
    tracker.answer("GET", "/api/issues/ABC-1/attachments",
                   Reply::json(R"([{"id":"8-1","name":"log\u001b[31m.txt","url":"/f","size":1152,"created":0},)"
                               R"({"id":"8-2","name":"b.png","url":"/g","size":5,"created":1741953600000}])"));
    tracker.answer("GET", "/api/issues/ABC-2/attachments", Reply::json("[]"));

    EXPECT_EQ(qlt({"issue", "attachment", "list", "ABC-1", "-q"}).out,
              "+-----+-------------------+---------+------------------+\n"
              "| ID  | NAME              | SIZE    | CREATED          |\n"
              "+======================================================+\n"
              "| 8-1 | log\\u{1b}[31m.txt | 1.12 KB | unknown-date     |\n"
              "|-----+-------------------+---------+------------------|\n"
              "| 8-2 | b.png             | 5 B     | 2025-03-14 12:00 |\n"
              "+-----+-------------------+---------+------------------+\n");
    EXPECT_THAT(qlt({"issue", "attachment", "list", "ABC-1", "--json"}).out,
                StartsWith("[\n  {\n    \"id\": \"8-1\",\n    \"name\": \"log\\u001b[31m.txt\",\n    \"url\": \"/f\",\n"
                           "    \"size\": 1152,\n    \"mimeType\": \"\",\n    \"created\": 0,\n    \"author\": {"));
    EXPECT_EQ(qlt({"issue", "attachment", "list", "ABC-2", "-q"}).out, "No attachments on ABC-2.\n");
    EXPECT_EQ(qlt({"issue", "attachment", "list", "ABC-2", "--json"}).out, "[]\n");
}

TEST_F(IssueAttachment, AddUploadsTheFileAndNamesWhatTheTrackerAttached) {
    write(work / "notes.txt", "hello");
    // queue hands out replies in order. The first upload is answered with an escaped name and the
    // second with an empty list, after which the local file name is printed instead.
    tracker.queue("POST", "/api/issues/ABC-1/attachments", Reply::json(R"([{"id":"8-1","name":"notes\u001b.txt"}])"));
    tracker.queue("POST", "/api/issues/ABC-1/attachments", Reply::json("[]"));

    EXPECT_EQ(qlt({"issue", "attachment", "add", "ABC-1", "notes.txt"}).out, "Attached notes\\u{1b}.txt to ABC-1.\n");
    EXPECT_EQ(qlt({"issue", "attachment", "add", "ABC-1", "notes.txt"}).out, "Attached notes.txt to ABC-1.\n");
    const auto uploads = tracker.requests();
    ASSERT_EQ(uploads.size(), 2U);
    ASSERT_EQ(uploads[0].parts.size(), 1U);
    EXPECT_EQ(uploads[0].parts[0].content, "hello");
}

TEST_F(IssueAttachment, AddChecksTheFileEvenUnderDryRunAndADryRunSendsNothing) {
    fs::create_directory(work / "dir");
    write(work / "a.txt", "a");

    // The file check runs before the dry-run exit, and a directory and a missing path get the same
    // message.
    EXPECT_EQ(qlt({"issue", "attachment", "add", "ABC-1", "dir", "--dry-run"}).error, "Error: dir is not a regular file\n");
    EXPECT_EQ(qlt({"issue", "attachment", "add", "ABC-1", "missing"}).error, "Error: missing is not a regular file\n");
    EXPECT_EQ(qlt({"issue", "attachment", "add", "ABC-1", "a.txt", "--dry-run"}).out,
              "DRY-RUN: would attach a.txt to ABC-1.\n");
    EXPECT_EQ(qlt({"issue", "attachment", "add", "ABC-1", "a.txt", "--dry-run", "-q"}).out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueAttachment, GetSavesUnderTheAttachmentsNameEvenUnderQuietAndDryRun) {
    list_one("report.pdf");
    tracker.answer("GET", "/api/files/1", Reply::text(200, "%PDF-1.7"));
    write(work / "report.pdf", "old");

    // With no flag, with -q and with --dry-run the command prints the same line, and the old bytes
    // end up replaced.
    for (const auto& flags : {std::vector<std::string>{}, {"-q"}, {"--dry-run"}}) {
        std::vector<std::string> line{"issue", "attachment", "get", "ABC-1", "report.pdf"};
        line.insert(line.end(), flags.begin(), flags.end());
        EXPECT_EQ(qlt(line).out, "Saved report.pdf (8 bytes) to report.pdf.\n");
    }
    EXPECT_EQ(read(work / "report.pdf"), "%PDF-1.7");
    // The tracker matches on the path, but the request keeps the listing's ?sign=x query.
    EXPECT_EQ(tracker.requests("GET", "/api/files/1").at(0).target, "/api/files/1?sign=x");
}

TEST_F(IssueAttachment, GetPicksTheFirstExactNameMatch) {
    tracker.answer("GET", "/api/issues/ABC-1/attachments",
                   Reply::json(R"([{"id":"1","name":"A.txt","url":"/api/files/upper"},)"
                               R"({"id":"2","name":"a.txt","url":"/api/files/first"},)"
                               R"({"id":"3","name":"a.txt","url":"/api/files/second"}])"));
    tracker.answer("GET", "/api/files/first", Reply::text(200, "first"));

    // Of the two exact "a.txt" matches, the first one's url is fetched. A.txt and the a.TXT
    // request show that the match is case-sensitive.
    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "a.txt"}).out, "Saved a.txt (5 bytes) to a.txt.\n");
    EXPECT_EQ(read(work / "a.txt"), "first");
    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "a.TXT"}).error, "Error: no attachment named `a.TXT` on ABC-1\n");
}

TEST_F(IssueAttachment, ANameThatIsNoPlainFileNameNeedsOutput) {
    tracker.answer("GET", "/api/files/1", Reply::text(200, "bytes"));
    // Each name is refused before the file url is fetched, and the work directory stays empty.
    for (const std::string name : {"../escape", "/etc/passwd", "..", ".", "sub/file"}) {
        list_one(name);

        EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", name}).error,
                  "Error: attachment name `" + name + "` is not a plain file name; choose where to save it with --output\n");
        EXPECT_TRUE(tracker.requests("GET", "/api/files/1").empty()) << name;
    }
    EXPECT_TRUE(fs::is_empty(work));
    // With --output, the same listed name is accepted and saved under the chosen path.
    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "sub/file", "--output", "saved"}).out,
              "Saved sub/file (5 bytes) to saved.\n");
    EXPECT_EQ(read(work / "saved"), "bytes");
    // Nothing was written one level up, where ../escape would point.
    EXPECT_FALSE(fs::exists(home.root() / "escape"));
}

TEST_F(IssueAttachment, AFailedDownloadLeavesTheOldFileAndNoTemporary) {
    Reply page = Reply::text(200, "<html>sign in</html>");
    page.content_type = "text/html";
    Reply cut = Reply::text(200, std::string(100'000, 'x'));
    // The reply marked cut_body_short is expected to fail as a transport error.
    cut.cut_body_short = true;
    struct Case {
        std::string path;
        Reply reply;
        std::string cause;
    };
    const Case cases[] = {
        {"/api/files/page", page, "returned an HTML page (Content-Type: text/html) instead of file bytes"},
        {"/api/files/cut", cut, "transport error to "},
        {"/api/files/gone", Reply::text(404, "gone"), "HTTP 404 from "},
    };
    write(work / "data.bin", "precious");
    for (const Case& c : cases) {
        list_one("data.bin", c.path);
        tracker.answer("GET", c.path, c.reply);

        const auto result = qlt({"issue", "attachment", "get", "ABC-1", "data.bin"});

        // Each failure is reported under "download <path>" and prints nothing to standard output.
        EXPECT_THAT(result.error, StartsWith("Error: download " + c.path + "\n"));
        EXPECT_THAT(result.error, HasSubstr(c.cause)) << c.path;
        EXPECT_EQ(result.out, "") << c.path;
        EXPECT_EQ(read(work / "data.bin"), "precious") << c.path;
        // Only data.bin remains, so a failed download leaves no partial or temporary file beside
        // it.
        EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"}) << c.path;
    }
}

TEST_F(IssueAttachment, TheListingDecidesWhatIsTheFile) {
    Reply page = Reply::text(200, "<!doctype html><h1>Q3</h1>");
    page.content_type = "text/html";
    tracker.answer("GET", "/api/files/1", page);
    struct Case {
        std::string listed;
        std::string error;  // empty: saved
    };
    // The served page is 26 bytes. A listed size must match it exactly, so 27 and 25 both fail,
    // while an absent size skips the check. An HTML reply is accepted only when the listing's
    // mimeType is text/html. An empty or missing url fails without a fetch.
    const Case cases[] = {
        {R"("url":"/api/files/1","size":26,"mimeType":"text/html")", ""},
        {R"("url":"/api/files/1","mimeType":"text/html")", ""},
        {R"("url":"/api/files/1","size":27,"mimeType":"text/html")",
         "Error: download /api/files/1\n\nCaused by:\n    received 26 of 27 bytes\n"},
        {R"("url":"/api/files/1","size":25,"mimeType":"text/html")",
         "Error: download /api/files/1\n\nCaused by:\n    received 26 of 25 bytes\n"},
        {R"("url":"/api/files/1","mimeType":"application/pdf")", "returned an HTML page"},
        {R"("url":"","size":26)", "Error: the tracker lists no download address for attachment `data.bin`\n"},
        {R"("size":26)", "Error: the tracker lists no download address for attachment `data.bin`\n"},
    };
    for (const Case& c : cases) {
        tracker.answer("GET", "/api/issues/ABC-1/attachments", Reply::json(R"([{"id":"8-1","name":"data.bin",)" + c.listed + "}]"));
        write(work / "data.bin", "precious");
        // Requests pile up across cases, so each case compares the count after its run with this
        // one.
        const std::size_t fetched = tracker.requests("GET", "/api/files/1").size();

        const auto result = qlt({"issue", "attachment", "get", "ABC-1", "data.bin"});

        if (c.error.empty()) {
            EXPECT_EQ(result.out, "Saved data.bin (26 bytes) to data.bin.\n") << c.listed;
            EXPECT_EQ(read(work / "data.bin"), "<!doctype html><h1>Q3</h1>");
        } else {
            EXPECT_THAT(result.error, HasSubstr(c.error)) << c.listed;
            EXPECT_EQ(read(work / "data.bin"), "precious") << c.listed;
        }
        const bool has_address = c.listed.find("/api/files/1") != std::string::npos;
        EXPECT_EQ(tracker.requests("GET", "/api/files/1").size() - fetched, has_address ? 1U : 0U) << c.listed;
        EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"}) << c.listed;
    }
}

TEST_F(IssueAttachment, ADestinationThatCannotBeWrittenFailsBeforeAnythingIsFetched) {
    fs::create_directory(work / "dir");
    fs::create_directory(work / "report.pdf");
    fs::create_directory(work / "elsewhere");
    fs::create_symlink("elsewhere/data.bin", work / "data.bin");
    list_one("report.pdf");
    tracker.answer("GET", "/api/files/1", Reply::text(200, "bytes"));
    struct Case {
        std::vector<std::string> line;
        std::string error;
    };
    // The destination is checked before even the listing is requested. A directory fails the
    // write, whether named by --output or by the attachment's own name, and a symbolic link at the
    // default name is refused.
    const Case cases[] = {
        {{"report.pdf", "--output", "dir"}, "Error: write dir\n\nCaused by:\n    Is a directory\n"},
        {{"report.pdf"}, "Error: write report.pdf\n\nCaused by:\n    Is a directory\n"},
        {{"data.bin"}, "Error: `data.bin` is a symbolic link; choose where to save it with --output\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> line{"issue", "attachment", "get", "ABC-1"};
        line.insert(line.end(), c.line.begin(), c.line.end());

        EXPECT_EQ(qlt(line).error, c.error);
        EXPECT_TRUE(tracker.requests().empty()) << c.error;
    }
    EXPECT_TRUE(fs::is_empty(work / "dir"));
    EXPECT_TRUE(fs::is_empty(work / "elsewhere"));
    // The refused link is left in place and nothing was written through it.
    EXPECT_TRUE(fs::is_symlink(work / "data.bin"));
}

TEST_F(IssueAttachment, AFifoNamedByOutputIsWrittenInto) {
    list_one("data.bin");
    tracker.answer("GET", "/api/files/1", Reply::text(200, "streamed"));
    ASSERT_EQ(::mkfifo((work / "pipe").c_str(), 0600), 0);
    // Opening the read end first, non-blocking, lets the command's open for writing find a reader
    // instead of waiting for one.
    const int reader = ::open((work / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "data.bin", "--output", "pipe"}).out,
              "Saved data.bin (8 bytes) to pipe.\n");

    std::array<char, 64> buffer{};
    const ssize_t got = ::read(reader, buffer.data(), buffer.size());
    ::close(reader);
    // A failed read returns -1, which is treated here as no bytes.
    EXPECT_EQ(std::string(buffer.data(), got < 0 ? 0 : static_cast<std::size_t>(got)), "streamed");
    EXPECT_TRUE(fs::is_fifo(work / "pipe"));
    // The FIFO is written into rather than replaced, and no temporary file is left.
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

// Another user's link in a shared directory, where the kernel would not follow it either.
TEST_F(IssueAttachment, AnotherUsersLinkInASharedDirectoryIsNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    list_one("data.bin");
    tracker.answer("GET", "/api/files/1", Reply::text(200, "bytes"));
    fs::create_directory(work / "shared");
    // 01777 makes a world-writable directory with the sticky bit. The link is then owned by uid
    // 54321, not by the running root.
    fs::permissions(work / "shared", fs::perms(01777));
    write(work / "keys", "secret");
    fs::create_symlink(work / "keys", work / "shared" / "N1");
    ASSERT_EQ(::lchown((work / "shared" / "N1").c_str(), 54321, 54321), 0);

    const auto result = qlt({"issue", "attachment", "get", "ABC-1", "data.bin", "--output", "shared/N1"});

    // The refusal comes before any request, and the link's target keeps its bytes.
    EXPECT_THAT(result.error, StartsWith("Error: write shared/N1\n\nCaused by:\n    shared/N1 is a symbolic link of "
                                         "another user (uid 54321)"));
    EXPECT_EQ(read(work / "keys"), "secret");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueAttachment, TheTokenGoesOnlyToTheTrackersOrigin) {
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/direct", Reply::text(200, "far"));
    // First the listing points straight at another origin, then at a tracker path that redirects
    // there; both downloads succeed.
    list_one("far.bin", elsewhere.url() + "/direct");

    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "far.bin"}).out, "Saved far.bin (3 bytes) to far.bin.\n");
    tracker.answer("GET", "/api/files/away", Reply::redirect(elsewhere.url() + "/direct"));
    list_one("far.bin", "/api/files/away");
    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "far.bin"}).out, "Saved far.bin (3 bytes) to far.bin.\n");

    ASSERT_EQ(elsewhere.requests().size(), 2U);
    for (const auto& request : elsewhere.requests()) {
        // Neither request to the other origin carries Authorization, while the one to the tracker
        // carries the bearer token.
        EXPECT_EQ(request.header("Authorization"), std::nullopt);
    }
    EXPECT_EQ(tracker.requests("GET", "/api/files/away").at(0).header("Authorization"), "Bearer " + std::string(token));
}

TEST_F(IssueAttachment, AServerErrorIsTriedAgain) {
    list_one("data.bin");
    // A 503 followed by a 200 ends with the second reply saved; the fixture's client options skip
    // the pause between tries.
    tracker.queue("GET", "/api/files/1", Reply::text(503, "busy"));
    tracker.queue("GET", "/api/files/1", Reply::text(200, "ok"));

    EXPECT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "data.bin"}).out, "Saved data.bin (2 bytes) to data.bin.\n");
    EXPECT_EQ(read(work / "data.bin"), "ok");
}

TEST_F(IssueAttachment, AReplacedFileKeepsItsModeAndALinkedOutputSurvives) {
    list_one("data.bin");
    tracker.answer("GET", "/api/files/1", Reply::text(200, "new"));
    write(work / "data.bin", "old");
    fs::permissions(work / "data.bin", fs::perms(0640));
    fs::create_directory(work / "real");
    write(work / "real" / "target", "old");
    fs::create_symlink("real/target", work / "link");

    ASSERT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "data.bin"}).status, 0);
    ASSERT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "data.bin", "--output", "link"}).status, 0);

    // The replaced file keeps 0640, and writing through the link changes the target while the link
    // stays a link.
    EXPECT_EQ(fs::status(work / "data.bin").permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_TRUE(fs::is_symlink(work / "link"));
    EXPECT_EQ(read(work / "real" / "target"), "new");
}

TEST_F(IssueAttachment, ANewFileGetsTheUsualModeAndAMissingDirectoryFailsTheWrite) {
    list_one("data.bin");
    tracker.answer("GET", "/api/files/1", Reply::text(200, "new"));
    // With umask 022, the newly created file is expected to get 0644.
    const mode_t previous = ::umask(022);

    ASSERT_EQ(qlt({"issue", "attachment", "get", "ABC-1", "data.bin"}).status, 0);
    const auto missing = qlt({"issue", "attachment", "get", "ABC-1", "data.bin", "--output", "no/such/file"});
    ::umask(previous);

    EXPECT_EQ(fs::status(work / "data.bin").permissions() & fs::perms::all, fs::perms(0644));
    // A path under directories that do not exist fails as a write error.
    EXPECT_THAT(missing.error, StartsWith("Error: write no/such/file\n"));
}

TEST_F(IssueAttachment, RemoveDeletesWithoutAskingAndADryRunSendsNothing) {
    tracker.answer("DELETE", "/api/issues/ABC-1/attachments/8-1", Reply::text(200, ""));

    // A dry run accepts any id, even one the tracker does not answer for, and sends nothing.
    EXPECT_EQ(qlt({"issue", "attachment", "remove", "ABC-1", "8-9", "--dry-run"}).out,
              "DRY-RUN: would remove attachment 8-9 from ABC-1.\n");
    EXPECT_TRUE(tracker.requests().empty());
    EXPECT_EQ(qlt({"issue", "attachment", "remove", "ABC-1", "8-1"}).out, "Removed attachment 8-1 from ABC-1.\n");
    EXPECT_EQ(qlt({"issue", "attachment", "remove", "ABC-1", "8-1", "-q"}).out, "");
    // Only 8-1 is answered, so removing 7-7 fails under the "delete attachment 7-7" context.
    EXPECT_THAT(qlt({"issue", "attachment", "remove", "ABC-1", "7-7"}).error,
                StartsWith("Error: delete attachment 7-7\n"));
}

}  // namespace
}  // namespace qlt::testing
