/*
 * Tests for "issue history". The command pages through GET /api/issues/ABC-1/activities with
 * $top=100 and $skip, sending a category list and an optional start/end window. It then prints one
 * aligned line per activity, or the activities as JSON cut to --limit. sent_query checks
 * everything after the fields parameter. The tests cover option checks, failing or repeating
 * pages, and tracker text holding control characters.
 */
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string activities = "/api/issues/ABC-1/activities";

class IssueHistory : public CommandTest {
protected:
    // Expects exactly one activities request and returns its query from the first "&" on, which
    // leaves out the fields selection.
    [[nodiscard]] std::string sent_query() const {
        const auto requests = tracker.requests("GET", activities);
        EXPECT_EQ(requests.size(), 1U);
        const auto& target = requests.back().target;
        const auto fields_end = target.find("&");
        return target.substr(fields_end);
    }
};

TEST_F(IssueHistory, OneAlignedLinePerActivity) {
    // The three activities exercise the fallbacks. fullName is used over login and localizedName
    // over name. A login wider than the column pushes the row out, and the sixty-odd-byte comment
    // is cut to 57 bytes plus "...", 60 in all. Timestamp 0 shows as unknown-date, a missing
    // author as unknown, and an empty field name as "-". A string removed value has its newline
    // turned into a space, and an object added value prints as compact JSON.
    tracker.answer("GET", activities,
                   Reply::json(R"([{"id":"1","timestamp":1709251200000,"author":{"login":"ann","fullName":"Ann Lee"},)"
                               R"("category":{"id":"CustomFieldCategory"},"field":{"name":"State"},)"
                               R"("removed":[{"name":"Open"}],"added":[{"name":"Fixed"},{"localizedName":"Done","name":"x"}]},)"
                               R"({"id":"2","timestamp":1709251260000,"author":{"login":"a-very-long-login-name-of-thirty"},)"
                               R"("category":{"id":"CommentsCategory"},"removed":null,)"
                               R"("added":[{"text":"a fairly long comment text that goes on and on beyond sixty bytes"}]},)"
                               R"({"id":"3","timestamp":0,"category":{"id":"SummaryCategory"},"field":{"name":""},)"
                               R"("removed":"old\nsummary","added":{"id":"7"}}])"));
    const auto result = qlt({"issue", "history", "ABC-1"});
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.out,
              "Activity history for ABC-1 (3 entries):\n\n"
              "  2024-03-01 00:00 Ann Lee                   CustomFieldCategory    State          Open -> Fixed, Done\n"
              "  2024-03-01 00:01 a-very-long-login-name-of-thirty CommentsCategory       -              - -> "
              "a fairly long comment text that goes on and on beyond six...\n"
              "  unknown-date unknown                   SummaryCategory        -              old summary -> "
              "{\"id\":\"7\"}\n");
    // Without --category, eleven default categories are sent, joined by %2C, and the first page
    // asks for $top=100&$skip=0.
    EXPECT_EQ(sent_query(),
              "&categories=IssueCreatedCategory%2CCustomFieldCategory%2CSummaryCategory%2CDescriptionCategory"
              "%2CIssueProjectCategory%2CCommentsCategory%2CLinksCategory%2CTagsCategory%2CSprintCategory"
              "%2CAttachmentsCategory%2CWorkItemCategory&$top=100&$skip=0");
}

TEST_F(IssueHistory, OptionsShapeTheRequest) {
    tracker.answer("GET", activities, Reply::json("[]"));
    // Repeated --category values are sent as given, unknown names included. The two dates become
    // 1709251200000 and 1709337600000, one day (86,400,000 ms) apart. --limit 1 still asks for a
    // page of 100.
    const auto result = qlt({"issue", "history", "ABC-1", "--category", "CommentsCategory", "--category", "Bogus",
                             "--since", "2024-03-01", "--until", "2024-03-02", "--limit", "1"});
    EXPECT_EQ(result.out, "No activities for ABC-1 in the requested window.\n");
    EXPECT_EQ(sent_query(), "&categories=CommentsCategory%2CBogus&start=1709251200000&end=1709337600000&$top=100&$skip=0");
}

TEST_F(IssueHistory, BadOptionsFailBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> options;
        std::string error;
    };
    // Dates must be real dates in exact YYYY-MM-DD form, so February 30 and a trailing space fail.
    // --since is checked first, so only its error shows, and each parse error names its option as
    // context.
    for (const auto& c : {
             Case{{"--limit", "0"}, "Error: --limit must be at least 1\n"},
             Case{{"--since", "2024-02-30"}, "Error: --since\n\nCaused by:\n    expected YYYY-MM-DD, got `2024-02-30`\n"},
             Case{{"--since", "2024-03-01 ", "--until", "x"},
                  "Error: --since\n\nCaused by:\n    expected YYYY-MM-DD, got `2024-03-01 `\n"},
             Case{{"--until", "tomorrow"}, "Error: --until\n\nCaused by:\n    expected YYYY-MM-DD, got `tomorrow`\n"},
         }) {
        std::vector<std::string> args{"issue", "history", "ABC-1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(qlt(args).error, c.error);
    }
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(IssueHistory, JsonIsTheActivitiesAsSentCutToTheLimit) {
    std::string body = "[";
    // The tracker holds 150 activities; ids and timestamps both count from 0.
    for (int n = 0; n < 150; ++n) {
        body += fmt::format(R"({}{{"id":"a{}","timestamp":{},"category":{{"id":"C"}},"added":"x\u001b"}})",
                            n == 0 ? "" : ",", n, n);
    }
    tracker.answer("GET", activities, Reply::json(body + "]"));
    const auto json = qlt({"issue", "history", "ABC-1", "--limit", "120", "--json", "-q"}).out;
    EXPECT_THAT(json, StartsWith("[\n  {\n    \"id\": \"a0\",\n    \"timestamp\": 0,\n    \"author\": {\n"
                                 "      \"login\": \"\",\n      \"fullName\": \"\"\n    },\n    \"category\": {\n"
                                 "      \"id\": \"C\"\n    },\n    \"field\": null,\n    \"added\": \"x\\u001b\",\n"
                                 "    \"removed\": null\n  },\n"));
    // --limit 120 keeps a0 through a119 and nothing after them.
    EXPECT_THAT(json, HasSubstr("\"id\": \"a119\""));
    EXPECT_THAT(json, ::testing::Not(HasSubstr("\"id\": \"a120\"")));
    tracker.answer("GET", activities, Reply::json("[]"));
    // An empty result under --json prints "[]" rather than the "No activities" text.
    EXPECT_EQ(qlt({"issue", "history", "ABC-1", "--json"}).out, "[]\n");
}

TEST_F(IssueHistory, AFailingPagePrintsNothing) {
    std::string page = "[";
    for (int n = 0; n < 100; ++n) {
        page += fmt::format(R"({}{{"id":"a{}"}})", n == 0 ? "" : ",", n);
    }
    page += "]";
    // Only the first page succeeds. With --limit 500 a second page is requested, and its 403 fails
    // the command, so the 100 activities already read are never printed.
    tracker.answer("GET", activities, [page](const RecordedRequest& request) {
        return request.target.ends_with("$skip=0") ? Reply::json(page) : Reply::json(R"({"error":"no"})", 403);
    });
    const auto result = qlt({"issue", "history", "ABC-1", "--limit", "500"});
    EXPECT_THAT(result.error, StartsWith("Error: list issue activities\n\nCaused by:\n    HTTP 403 from "));
    EXPECT_EQ(result.out, "");
}

TEST_F(IssueHistory, APageRepeatingThePreviousFailsTheCommand) {
    std::string page = "[";
    for (int n = 0; n < 100; ++n) {
        page += fmt::format(R"({}{{"id":"a{}"}})", n == 0 ? "" : ",", n);
    }
    // Paging::ignore_skip makes the fake return the same 100 activities whatever $skip says.
    Reply ignoring_skip = Reply::json(page + "]");
    ignoring_skip.paging = Paging::ignore_skip;
    tracker.answer("GET", activities, ignoring_skip);
    const auto result = qlt({"issue", "history", "ABC-1", "--limit", "1000", "--json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, "Error: list issue activities\n\nCaused by:\n    the page at $skip=100 of "
                            "/api/issues/ABC-1/activities repeats the previous page; the tracker or a proxy ignores $skip\n");
    EXPECT_EQ(result.out, "");
    // The repeat is caught on the second page, so exactly two requests are made.
    EXPECT_EQ(tracker.requests().size(), 2U);
}

TEST_F(IssueHistory, HostileTrackerTextStaysOnItsLine) {
    tracker.answer("GET", activities,
                   Reply::json(R"([{"id":"1","timestamp":1,"author":{"fullName":"x\n\u001b[2Jy"},"category":{"id":"C\u001b"},)"
                               R"("field":{"name":"F\nG"},"added":{"name":"n\u001b[0m"}}])"));
    const auto out = qlt({"issue", "history", "ABC-1"}).out;
    EXPECT_THAT(out, StartsWith("Activity history for ABC-1 (1 entries):\n\n"));
    EXPECT_THAT(out, HasSubstr("x\\u{a}\\u{1b}[2Jy"));
    EXPECT_THAT(out, HasSubstr("C\\u{1b}"));
    EXPECT_THAT(out, HasSubstr("F\\u{a}G"));
    EXPECT_THAT(out, ::testing::EndsWith("- -> n\\u{1b}[0m\n"));
}

}  // namespace
}  // namespace qlt::testing
