/*
 * Tests for "issue inspect". The command reads the issue, then its comments, work items, sprints
 * and links, from five GET endpoints. It prints them as titled sections or as one JSON object. A
 * failure reading the issue ends the command, while a failing part becomes a warning and the view
 * goes on. serve registers all five replies, with empty arrays by default.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::StartsWith;

// Base time in epoch milliseconds for the generated comments.
constexpr std::int64_t jan5 = 1'767'571'200'000;  // 2026-01-05 00:00 UTC

class IssueInspect : public CommandTest {
protected:
    void serve(const std::string& issue, const std::string& comments = "[]", const std::string& work = "[]",
               const std::string& sprints = "[]", const std::string& links = "[]") {
        tracker.answer("GET", "/api/issues/ABC-1", Reply::json(issue));
        tracker.answer("GET", "/api/issues/ABC-1/comments", Reply::json(comments));
        tracker.answer("GET", "/api/issues/ABC-1/timeTracking/workItems", Reply::json(work));
        tracker.answer("GET", "/api/issues/ABC-1/sprints", Reply::json(sprints));
        tracker.answer("GET", "/api/issues/ABC-1/links", Reply::json(links));
    }
};

// Comment n is created n minutes after jan5 (n * 60,000 ms), so the last five are c55 to c59 at
// 00:55 to 00:59.
std::string sixty_comments() {
    std::string body = "[";
    for (int n = 0; n < 60; ++n) {
        body += fmt::format(R"({}{{"id":"c{}","created":{},"text":"note {}","author":{{"login":"u{}"}}}})",
                            n == 0 ? "" : ",", n, jan5 + n * 60'000, n, n);
    }
    return body + "]";
}

TEST_F(IssueInspect, TheTextViewSectionBySection) {
    // CRLF description lines get two spaces of indent on top of their own. An empty Type name and
    // the absent Priority and Spent time show N/A, and "Assignee(s)" fills the Assignee row. Only
    // the last five of the sixty comments appear. In work items, date 0 shows as unknown-date, 90
    // minutes with an empty presentation as "1h 30m", and "a\n  b" as "a b". A zero-minute item
    // has an empty length and the author "unknown". The sprint named by agile.currentSprint gets
    // [current].
    serve(R"({"idReadable":"ABC-1","summary":"Fix login","description":"first\r\n  indented\r\n",)"
          R"("customFields":[{"name":"Type","value":{"name":""}},{"name":"State","value":{"name":"Open"}},)"
          R"j({"name":"Assignee(s)","value":[{"fullName":"Ann"},{"fullName":"Bo"}]},)j"
          R"({"name":"Estimation","value":{"presentation":"1d","minutes":360}}]})",
          sixty_comments(),
          R"([{"date":0,"duration":{"minutes":90,"presentation":""},"author":{"login":"ann"},"text":"a\n  b"},)"
          R"({"date":1767571200000,"duration":{"minutes":0},"author":{},"text":"x"},)"
          R"({"date":1767571200000,"duration":{"minutes":30,"presentation":"30m"},"author":{"fullName":"Bo"},"text":""}])",
          R"([{"id":"s1","name":"Sprint 1","agile":{"id":"b","currentSprint":{"id":"s2"}}},)"
          R"({"id":"s2","name":"Sprint 2","agile":{"id":"b","currentSprint":{"id":"s2"}}}])",
          R"([{"linkType":{"name":"Relates","localizedName":"relates to"},"issues":[{"idReadable":"ABC-2","summary":"Two"},)"
          R"({"idReadable":"ABC-3","summary":"Three","resolved":5},{"idReadable":"ABC-4","summary":"Four"}]},)"
          R"({"linkType":{"name":"Depend","localizedName":""},"issues":[{"idReadable":"ABC-5","summary":"Five"}]},)"
          R"({"linkType":{"name":"","targetToSource":"is required for"},"issues":[{"idReadable":"ABC-6","summary":"Six"}]},)"
          R"({"linkType":{},"issues":[{"idReadable":"ABC-7","summary":"Seven"}]},)"
          R"({"linkType":{"name":"Empty"},"issues":[]}])");
    const auto result = qlt({"issue", "inspect", "ABC-1"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out,
              "ABC-1: Fix login\n"
              "\nDescription:\n  first\n    indented\n"
              "\nFields:\n"
              "  Type:        N/A\n  State:       Open\n  Priority:    N/A\n  Assignee:    Ann, Bo\n"
              "  Estimation:  1d\n  Spent time:  N/A\n"
              "\nSprints:\n  - Sprint 1\n  - Sprint 2 [current]\n"
              "\nRecent comments:\n"
              "  - 2026-01-05 00:55 u55: note 55\n  - 2026-01-05 00:56 u56: note 56\n"
              "  - 2026-01-05 00:57 u57: note 57\n  - 2026-01-05 00:58 u58: note 58\n"
              "  - 2026-01-05 00:59 u59: note 59\n"
              "\nRecent work items:\n"
              "  - unknown-date 1h 30m ann: a b\n  - 2026-01-05 00:00  unknown: x\n  - 2026-01-05 00:00 30m Bo: \n"
              "\nLinks:\n"
              "  - relates to: ABC-2 Two\n  - relates to: ABC-3 Three [resolved]\n  - relates to: ABC-4 Four\n"
              "  - Depend: ABC-5 Five\n  - is required for: ABC-6 Six\n  - linked: ABC-7 Seven\n");
}

TEST_F(IssueInspect, EmptyPartsShowNoneAndTheJsonCarriesEverythingUnderAnyFlags) {
    // With both fields present, "Assignee" (A) is shown rather than "Assignee(s)" (B). An empty
    // description and a link group without issues show (none).
    serve(R"({"idReadable":"ABC-1","summary":"S","description":"","customFields":[{"name":"Assignee","value":{"fullName":"A"}},)"
          R"j({"name":"Assignee(s)","value":{"fullName":"B"}}]})j",
          "[]", "[]", "[]", R"([{"linkType":{"name":"x"},"issues":[]}])");
    // -q and --dry-run leave inspect's output unchanged.
    EXPECT_EQ(qlt({"issue", "inspect", "ABC-1", "-q", "--dry-run"}).out,
              "ABC-1: S\n\nDescription:\n  (none)\n\nFields:\n  Type:        N/A\n  State:       N/A\n"
              "  Priority:    N/A\n  Assignee:    A\n  Estimation:  N/A\n  Spent time:  N/A\n"
              "\nSprints:\n  (none)\n\nRecent comments:\n  (none)\n\nRecent work items:\n  (none)\n"
              "\nLinks:\n  (none)\n");
    serve(R"({"idReadable":"ABC-1","summary":"S"})", sixty_comments());
    // The JSON fills in the missing description and customFields, keeps all sixty comments, and
    // ends with an empty warnings array.
    const auto json = qlt({"issue", "inspect", "ABC-1", "--json", "-q"}).out;
    EXPECT_THAT(json, StartsWith("{\n  \"issue\": {\n    \"idReadable\": \"ABC-1\",\n    \"summary\": \"S\",\n"
                                 "    \"description\": \"\",\n    \"customFields\": []\n  },\n  \"comments\": [\n"));
    EXPECT_THAT(json, ::testing::HasSubstr("\"id\": \"c59\""));
    EXPECT_THAT(json, ::testing::EndsWith("  ],\n  \"workItems\": [],\n  \"sprints\": [],\n  \"links\": [],\n"
                                          "  \"warnings\": []\n}\n"));
}

TEST_F(IssueInspect, FailedPartsAreWarnedAndTheViewGoesOn) {
    // A linkType that is not an object makes entry 0 skipped with a warning. The next entry still
    // prints, with an empty summary.
    serve(R"({"idReadable":"ABC-1","summary":"S"})", "[]", "[]", "[]", R"([{"linkType":7},{"linkType":{"name":"ok"},"issues":[{"idReadable":"ABC-2"}]}])");
    tracker.answer("GET", "/api/issues/ABC-1/comments", Reply::json("{\"error\":\"no\x1b[2J\nway\"}", 403));
    const auto result = qlt({"issue", "inspect", "ABC-1"});
    ASSERT_EQ(result.status, 0) << result.error;
    const auto warnings = result.out.substr(result.out.find("\nLinks:"));
    EXPECT_THAT(warnings, StartsWith("\nLinks:\n  - ok: ABC-2 \n\nWarnings:\n  - comments: HTTP 403 from "));
    EXPECT_THAT(warnings, ::testing::HasSubstr(R"({"error":"no\u{1b}[2J\u{a}way"})" "\n  - links: skipped entry 0: "));
    EXPECT_THAT(result.out, ::testing::HasSubstr("\nRecent comments:\n  (none)\n"));
    const auto json = qlt({"issue", "inspect", "ABC-1", "--json"}).out;
    EXPECT_THAT(json, ::testing::HasSubstr("\"warnings\": [\n    \"comments: HTTP 403 from "));
    EXPECT_THAT(json, ::testing::HasSubstr(R"(\u001b[2J\nway)"));
}

TEST_F(IssueInspect, AWorkLengthTooLongForSecondsIsHeldAtTheLongest) {
    // The largest int64 minute count cannot be held as seconds; the expected length is the capped
    // value shown, printed in days, hours and minutes.
    serve(R"({"idReadable":"ABC-1"})", "[]",
          R"([{"date":1767571200000,"duration":{"minutes":9223372036854775807},"author":{"login":"u"},"text":"t"}])");
    EXPECT_THAT(qlt({"issue", "inspect", "ABC-1"}).out,
                ::testing::HasSubstr("\nRecent work items:\n  - 2026-01-05 00:00 427007964669202d 3h 30m u: t\n"));
}

TEST_F(IssueInspect, AnIssueThatCannotBeReadFailsTheCommand) {
    // After the issue read fails, no other part is requested: one request in all, and nothing
    // printed.
    tracker.answer("GET", "/api/issues/ABC-1", Reply::json(R"({"error":"gone"})", 404));
    const auto result = qlt({"issue", "inspect", "ABC-1"});
    EXPECT_THAT(result.error, StartsWith("Error: inspect issue\n\nCaused by:\n    HTTP 404 from "));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(tracker.requests().size(), 1U);
}

TEST_F(IssueInspect, HostileTrackerTextStaysOnItsLine) {
    serve(R"({"idReadable":"ABC-1","summary":"evil\n\u001b[31mred","description":"one\n\u001b]0;t\u0007two"})",
          R"([{"id":"c","text":"hi\u001b[1m","author":{"fullName":"M\u202eallory"}}])");
    const auto out = qlt({"issue", "inspect", "ABC-1"}).out;
    EXPECT_THAT(out, StartsWith("ABC-1: evil\\u{a}\\u{1b}[31mred\n\nDescription:\n  one\n  \\u{1b}]0;t\\u{7}two\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("\n  - - M\\u{202e}allory: hi\\u{1b}[1m\n"));
    EXPECT_THAT(qlt({"issue", "inspect", "ABC-1", "--json"}).out, ::testing::HasSubstr(R"("summary": "evil\n\u001b[31mred")"));
}

}  // namespace
}  // namespace qlt::testing
