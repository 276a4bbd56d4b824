/*
 * Checks `issue create`, which looks the project's short name up among the admin projects, paging
 * through them. It then posts the issue with the project's id, a summary, an optional description,
 * and Type and Assignee as custom fields. serve answers both requests, and sent_body reads the
 * first POST. The tests cover JSON and quiet output, escaping of tracker text on the terminal, dry
 * runs that check nothing, validation failures under "create issue", and reading the description
 * from a file or standard input.
 */
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;

// ABC is listed second, so the post must carry its id 0-7, not the first project's.
constexpr const char* projects = R"([{"id":"0-1","shortName":"XY"},{"id":"0-7","shortName":"ABC"}])";
constexpr const char* created = R"({"$type":"Issue","idReadable":"ABC-7","summary":"Fix it","customFields":[]})";
constexpr const char* create_target =
    "POST /api/issues?fields=idReadable,summary,customFields(name,value(login,fullName,presentation,name))";

class IssueCreate : public CommandTest {
protected:
    void serve(const std::string& reply = created) {
        tracker.answer("GET", "/api/admin/projects", Reply::json(projects));
        tracker.answer("POST", "/api/issues", Reply::json(reply));
    }
    [[nodiscard]] std::string write_file(const std::string& name, const std::string& bytes) const {
        const auto path = home.root() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // at(0) throws when no POST was made, failing the test.
    [[nodiscard]] std::string sent_body() const { return tracker.requests("POST", "/api/issues").at(0).body; }
};

TEST_F(IssueCreate, ResolvesTheProjectThenPostsAndPrintsTheCreatedIssue) {
    serve();
    // " Bug " is trimmed to Bug and sent as a single-enum Type field, and k7 is sent as the
    // Assignee login.
    const auto result = qlt({"issue", "create", "--project", "ABC", "--summary", "Fix it", "--description", "Body",
                             "--type", " Bug ", "--assignee", "k7"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out, "Created ABC-7: Fix it\n");
    // The project lookup comes first, then the create with the fields it wants back.
    EXPECT_THAT(targets(), ElementsAre(::testing::StartsWith("GET /api/admin/projects?"), create_target));
    EXPECT_EQ(sent_body(), R"({"project":{"id":"0-7"},"summary":"Fix it","description":"Body","customFields":[)"
                           R"({"name":"Type","$type":"SingleEnumIssueCustomField","value":{"name":"Bug"}},)"
                           R"({"name":"Assignee","$type":"SingleUserIssueCustomField","value":{"login":"k7"}}]})");
}

TEST_F(IssueCreate, FindsAProjectOnTheThirdPage) {
    std::string many = "[";
    // 250 projects with ABC at index 230 need three pages. The third asks from $skip=200, so the
    // post carries 0-230.
    for (int n = 0; n < 250; ++n) {
        const auto name = n == 230 ? std::string("ABC") : fmt::format("P{}", n);
        many += fmt::format(R"({}{{"id":"0-{}","shortName":"{}"}})", n == 0 ? "" : ",", n, name);
    }
    tracker.answer("GET", "/api/admin/projects", Reply::json(many + "]"));
    tracker.answer("POST", "/api/issues", Reply::json(created));
    ASSERT_EQ(qlt({"issue", "create", "--project", "ABC", "--summary", "S"}).status, 0);
    EXPECT_THAT(sent_body(), ::testing::StartsWith(R"({"project":{"id":"0-230"})"));
    const auto pages = tracker.requests("GET", "/api/admin/projects");
    ASSERT_EQ(pages.size(), 3U);
    EXPECT_THAT(pages[2].target, ::testing::HasSubstr("$skip=200"));
}

TEST_F(IssueCreate, JsonPrintsTheRecordAndQuietOnlySilencesTheLine) {
    serve();
    // -q leaves the JSON record in place, and the record fills the absent description with "".
    EXPECT_EQ(qlt({"issue", "create", "--project", "ABC", "--summary", "Fix it", "--json", "-q"}).out,
              "{\n  \"idReadable\": \"ABC-7\",\n  \"summary\": \"Fix it\",\n  \"description\": \"\",\n"
              "  \"customFields\": []\n}\n");
    EXPECT_EQ(qlt({"issue", "create", "--project", "ABC", "--summary", "Fix it", "--quiet"}).out, "");
}

TEST_F(IssueCreate, TrackerTextReachesTheTerminalEscapedAndJsonExact) {
    serve(R"({"idReadable":"ABC-7","summary":"Fix \u001b[31mred\nLine","customFields":[]})");
    EXPECT_EQ(qlt({"issue", "create", "--project", "ABC", "--summary", "S"}).out,
              "Created ABC-7: Fix \\u{1b}[31mred\\u{a}Line\n");
    EXPECT_THAT(qlt({"issue", "create", "--project", "ABC", "--summary", "S", "--json"}).out,
                ::testing::HasSubstr(R"("summary": "Fix \u001b[31mred\nLine")"));
}

TEST_F(IssueCreate, DryRunPrintsItsLineEvenWithJsonAndChecksNothing) {
    // A blank project and summary pass under --dry-run, and the DRY-RUN line replaces the JSON
    // output.
    const auto dry = qlt({"issue", "create", "--project", "  ", "--summary", "   ", "--json", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.error;
    EXPECT_EQ(dry.out, "DRY-RUN: would POST /api/issues for project '  ' with summary '   '\n");
    EXPECT_EQ(qlt({"issue", "create", "--project", "ABC", "--summary", "S", "--dry-run", "--quiet"}).out, "");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueCreate, FailuresComeUnderCreateIssue) {
    serve();
    struct Case {
        std::vector<std::string> args;
        const char* cause;
    };
    // The first case has both blank and reports the summary, so the summary is checked first.
    // "abc" is not found though ABC exists, so the short-name match is case-sensitive.
    for (const auto& c : {Case{{"--project", "  ", "--summary", "   "}, "summary is required"},
                          Case{{"--project", " ", "--summary", "S"}, "project short name is required"},
                          Case{{"--project", "abc", "--summary", "S"}, "project 'abc' not found"}}) {
        std::vector<std::string> args{"issue", "create"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = qlt(args);
        EXPECT_EQ(result.error, std::string("Error: create issue\n\nCaused by:\n    ") + c.cause + "\n");
        EXPECT_EQ(result.out, "");
    }
    // None of the failures reaches the POST.
    EXPECT_TRUE(tracker.requests("POST", "/api/issues").empty());
}

TEST_F(IssueCreate, DescriptionComesFromAFileOrStandardInput) {
    serve();
    struct Case {
        std::string file;
        std::string input;
        std::string error;  // empty: success
        const char* body_tail;
    };
    const auto empty = write_file("empty.md", "");
    const auto text = write_file("text.md", "caf\xC3\xA9\n");
    const auto broken = write_file("broken.md", "ab\xFF");
    const auto missing = (home.root() / "missing.md").string();
    // A file's newline is escaped in the JSON body, and an empty file or empty standard input
    // leaves description out of the body. Invalid UTF-8, a missing file and a cut-off UTF-8
    // sequence on standard input all fail before posting.
    const Case cases[] = {
        {text, "", "", "\"summary\":\"S\",\"description\":\"caf\xC3\xA9\\n\"}"},
        {"-", "from stdin", "", R"("summary":"S","description":"from stdin"})"},
        {empty, "", "", R"("summary":"S"})"},
        {"-", "", "", R"("summary":"S"})"},
        {broken, "", "Error: body file '" + broken + "' is not valid UTF-8\n", ""},
        {missing, "", "Error: read body file '" + missing + "'\n", ""},
        {"-", "\xC3", "Error: read body from stdin\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The POST count before each case shows whether that case sent one.
        const auto before = tracker.requests("POST", "/api/issues").size();
        const auto result =
            qlt({"issue", "create", "--project", "ABC", "--summary", "S", "--description-file", c.file}, c.input);
        if (c.error.empty()) {
            ASSERT_EQ(result.status, 0) << result.error;
            EXPECT_THAT(tracker.requests("POST", "/api/issues").back().body, ::testing::EndsWith(c.body_tail));
        } else {
            EXPECT_THAT(result.error, ::testing::StartsWith(c.error));
            EXPECT_EQ(tracker.requests("POST", "/api/issues").size(), before);
        }
    }
}

}  // namespace
}  // namespace qlt::testing
