/*
 * Tests how one issue becomes a timeline entry and how build_timeline gathers issues. entry_for
 * decodes a raw issue from the given custom fields and links, converts it with
 * timeline_entry_from_issue and returns the entry's JSON text. Each table case therefore compares
 * a whole serialized entry, whose optional keys appear only when a value was found. The
 * BuildTimeline tests check that issues are fetched one per request, whether given as ids or found
 * by a query, and that one bad issue fails the whole build.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "api_fixture.hpp"
#include "quillet_client/api/timeline.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

constexpr std::int64_t jan5 = 1'767'571'200'000;  // 2026-01-05 00:00 UTC
constexpr std::int64_t jan9 = 1'767'916'800'000;  // 2026-01-09 00:00 UTC

// The entry's JSON for an issue with these custom fields and links.
std::string entry_for(const std::string& fields, const std::string& links = "[]",
                      const api::TimelineConfig& config = {}) {
    // The fields and links text is spliced in verbatim, so callers pass JSON arrays. The doubled
    // braces are literal braces for fmt.
    const auto issue = quillet_client::decode_json<api::RawTimelineIssue>(
        fmt::format(R"({{"idReadable":"A-1","summary":"S","customFields":{},"links":{}}})", fields, links));
    // Comparing dumped text checks key order and which optional keys are omitted, not just the
    // values.
    return quillet_client::to_json(api::timeline_entry_from_issue(issue, config)).dump();
}

// Builds a "Start date" custom field whose value is the given raw JSON text, so the cases can try
// numbers, objects, strings and null.
std::string start(const std::string& value) { return fmt::format(R"({{"name":"Start date","value":{}}})", value); }
// Builds an "Estimation" field whose value object carries a minutes count.
std::string estimation(std::int64_t minutes) {
    return fmt::format(R"({{"name":"Estimation","value":{{"minutes":{}}}}})", minutes);
}

// Common opening of every entry. Each case supplies the keys expected after summary.
constexpr const char* bare = R"({"id":"A-1","summary":"S",)";

// The end date is the start plus the estimation rounded up to whole days. At the default day
// length, 480 minutes give exactly one day (Jan 5 to Jan 6). 481 and 600 give ceil(600/480) = 2
// days, ending Jan 7.
TEST(TimelineEntry, DatesEstimationsAndTheEnd) {
    // A day length of zero or below counts as one minute. So 3 minutes with zero_day give 3 days,
    // ending Jan 8, and 1 minute with negative_day gives one day.
    api::TimelineConfig zero_day;
    zero_day.minutes_per_day = 0;
    api::TimelineConfig negative_day;
    negative_day.minutes_per_day = -5;
    struct Case {
        const char* name;
        std::string fields;
        api::TimelineConfig config;
        std::string entry;
    };
    // Start field holding jan5 as a plain number, shared by most cases.
    const auto s = start(std::to_string(jan5));
    // A stored Due date overrides the computed end and sets end_date_stored, even without a start.
    // A start that is not a whole number fitting 64 bits is dropped along with the end: text, a
    // fraction, an exponent, null or an oversized value. A zero or negative estimation, an
    // estimation without minutes, or an end that would overflow gives no end. The first field of a
    // name wins, even when it is bad. An end past year 9999 drops end_date but keeps
    // end_date_stored. Assignees are joined full names; those without one are skipped.
    const std::vector<Case> cases = {
        {"ceil division", fmt::format("[{},{}]", s, estimation(600)), {},
         R"("start_date":"2026-01-05","estimation_minutes":600,"end_date":"2026-01-07","end_date_stored":false,)"},
        {"exactly one day", fmt::format("[{},{}]", s, estimation(480)), {},
         R"("start_date":"2026-01-05","estimation_minutes":480,"end_date":"2026-01-06","end_date_stored":false,)"},
        {"one minute more", fmt::format("[{},{}]", s, estimation(481)), {},
         R"("start_date":"2026-01-05","estimation_minutes":481,"end_date":"2026-01-07","end_date_stored":false,)"},
        {"minutes per day 0 is 1", fmt::format("[{},{}]", s, estimation(3)), zero_day,
         R"("start_date":"2026-01-05","estimation_minutes":3,"end_date":"2026-01-08","end_date_stored":false,)"},
        {"negative minutes per day is 1", fmt::format("[{},{}]", s, estimation(1)), negative_day,
         R"("start_date":"2026-01-05","estimation_minutes":1,"end_date":"2026-01-06","end_date_stored":false,)"},
        {"a due date wins", fmt::format(R"([{},{},{{"name":"Due date","value":{}}}])", s, estimation(600), jan9), {},
         R"("start_date":"2026-01-05","estimation_minutes":600,"end_date":"2026-01-09","end_date_stored":true,)"},
        {"a due date without a start", fmt::format(R"([{{"name":"Due date","value":{{"value":{}}}}}])", jan9), {},
         R"("end_date":"2026-01-09","end_date_stored":true,)"},
        {"start in an object", fmt::format("[{},{}]", start(fmt::format(R"({{"value":{}}})", jan5)), estimation(1)),
         {}, R"("start_date":"2026-01-05","estimation_minutes":1,"end_date":"2026-01-06","end_date_stored":false,)"},
        {"start as text", fmt::format("[{},{}]", start(R"("2026-01-05")"), estimation(600)), {},
         R"("estimation_minutes":600,)"},
        {"start with a fraction", fmt::format("[{},{}]", start("1767571200000.5"), estimation(600)), {},
         R"("estimation_minutes":600,)"},
        {"start with an exponent", fmt::format("[{},{}]", start("1.7e12"), estimation(600)), {},
         R"("estimation_minutes":600,)"},
        {"start null", fmt::format("[{},{}]", start("null"), estimation(600)), {}, R"("estimation_minutes":600,)"},
        {"start beyond 64 bits", fmt::format("[{},{}]", start("9223372036854775808"), estimation(600)), {},
         R"("estimation_minutes":600,)"},
        {"start far beyond 64 bits", fmt::format("[{},{}]", start("123456789012345678901234"), estimation(600)), {},
         R"("estimation_minutes":600,)"},
        {"zero estimation", fmt::format("[{},{}]", s, estimation(0)), {},
         R"("start_date":"2026-01-05","estimation_minutes":0,)"},
        {"negative estimation", fmt::format("[{},{}]", s, estimation(-30)), {},
         R"("start_date":"2026-01-05","estimation_minutes":-30,)"},
        {"estimation read only from minutes", fmt::format(R"([{},{{"name":"Estimation","value":{{"presentation":"1d"}}}}])", s), {},
         R"("start_date":"2026-01-05",)"},
        {"the first same-name field wins", fmt::format("[{},{}]", start(R"("bad")"), s), {}, ""},
        {"an end that would overflow", fmt::format("[{},{}]", s, estimation(9'223'372'036'854'775'807)), {},
         R"("start_date":"2026-01-05","estimation_minutes":9223372036854775807,)"},
        {"an end past the year 9999", fmt::format("[{},{}]", start("253402214400000"), estimation(2880)), {},
         R"("start_date":"9999-12-31","estimation_minutes":2880,"end_date_stored":false,)"},
        {"assignees by full name", R"([{"name":"Assignee","value":[{"fullName":"Ann"},{"login":"bob"},{"fullName":"Cy"}]}])",
         {}, R"("assignee":"Ann, Cy",)"},
        {"an assignee without a full name", R"([{"name":"Assignee","value":{"login":"bob","fullName":""}}])", {}, ""},
    };
    // SCOPED_TRACE tags any failure with the case name. Entries without links end in empty
    // dependency and child lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry_for(c.fields, "[]", c.config), std::string(bare) + c.entry + R"("dependencies":[],"children":[]})");
    }
}

// Builds one link object. Each character of ids becomes an issue id, so "25" gives A-2 then A-5
// and "" gives no issues. A null direction omits the key, and a null verb is written as JSON null.
std::string link(const char* direction, const char* outward, const char* inward, const std::string& ids) {
    std::string issues;
    for (const auto id : ids) {
        issues += fmt::format(R"({}{{"idReadable":"A-{}"}})", issues.empty() ? "" : ",", id);
    }
    const auto verb = [](const char* text) { return text == nullptr ? std::string("null") : fmt::format(R"("{}")", text); };
    return fmt::format(R"({{{}"linkType":{{"sourceToTarget":{},"targetToSource":{}}},"issues":[{}]}})",
                       direction == nullptr ? "" : fmt::format(R"("direction":"{}",)", direction), verb(outward),
                       verb(inward), issues);
}

// The shouting config shows that verbs are matched against the configured names
// case-insensitively. A missing direction, or any direction other than exactly "INWARD", is read
// as outward, where the outward verb is compared. An inward link compares the inward verb for
// dependencies, so "is required for" adds none.
TEST(TimelineEntry, LinksGiveDependenciesParentAndChildren) {
    // Upper-case link names, used to show that matching ignores case on both sides.
    api::TimelineConfig shouting;
    shouting.dependency_link = "Depends On";
    shouting.aggregation_link = "PARENT FOR";
    struct Case {
        const char* name;
        std::vector<std::string> links;
        api::TimelineConfig config;
        std::string entry;
    };
    // An outward link whose verb is the aggregation verb gives children. An inward link whose
    // outward verb is the aggregation verb gives the parent, taken from the first link that has
    // issues; later parents are ignored. Dependencies keep repeats, in link then issue order.
    const std::vector<Case> cases = {
        {"outward dependency", {link("OUTWARD", "depends on", "is required for", "2")}, {},
         R"("dependencies":["A-2"],"children":[])"},
        {"no direction reads outward", {link(nullptr, "depends on", "is required for", "2")}, {},
         R"("dependencies":["A-2"],"children":[])"},
        {"inward has the other verb", {link("INWARD", "depends on", "is required for", "2")}, {},
         R"("dependencies":[],"children":[])"},
        {"lower-case inward is not inward", {link("inward", "depends on", "is required for", "2")}, {},
         R"("dependencies":["A-2"],"children":[])"},
        {"verbs compared in lower case", {link("OUTWARD", "DEPENDS on", "x", "2")}, shouting,
         R"("dependencies":["A-2"],"children":[])"},
        {"children", {link("OUTWARD", "parent for", "subtask of", "34")}, {},
         R"("dependencies":[],"children":["A-3","A-4"])"},
        {"parent", {link("INWARD", "parent for", "subtask of", "1")}, shouting,
         R"("dependencies":[],"parent":"A-1","children":[])"},
        {"the first parent stays",
         {link("INWARD", "parent for", "subtask of", "1"), link("INWARD", "parent for", "subtask of", "9")}, {},
         R"("dependencies":[],"parent":"A-1","children":[])"},
        {"an aggregation without issues sets no parent",
         {link("INWARD", "parent for", "subtask of", ""), link("INWARD", "parent for", "subtask of", "9")}, {},
         R"("dependencies":[],"parent":"A-9","children":[])"},
        {"no aggregation verb on either side", {link("INWARD", "relates to", "relates to", "5")}, {},
         R"("dependencies":[],"children":[])"},
        {"missing verbs", {link(nullptr, nullptr, nullptr, "5")}, {}, R"("dependencies":[],"children":[])"},
        {"repeats kept in order",
         {link("OUTWARD", "depends on", "x", "25"), link(nullptr, "depends on", "x", "2")}, {},
         R"("dependencies":["A-2","A-5","A-2"],"children":[])"},
    };
    // The links are joined into one array and no custom fields are given, so entries hold no date
    // keys. The parent key appears only when set, between dependencies and children.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry_for("[]", fmt::format("[{}]", fmt::join(c.links, ",")), c.config),
                  std::string(bare) + c.entry + "}");
    }
}

// A reply without idReadable, or with null where the links array is expected, fails to decode
// instead of giving an entry.
TEST(TimelineEntry, AReplyWithoutItsIdOrWithANullDoesNotDecode) {
    EXPECT_THROW((void)quillet_client::decode_json<api::RawTimelineIssue>(R"({"summary":"S"})"),
                 quillet_client::DecodeError);
    EXPECT_THROW((void)quillet_client::decode_json<api::RawTimelineIssue>(R"({"idReadable":"A-1","links":null})"),
                 quillet_client::DecodeError);
}

class BuildTimeline : public quillet_client::testing::ApiTest {
protected:
    // Answers an issue path with a minimal issue carrying only its id.
    void serve_issue(const std::string& id) {
        tracker_.answer("GET", "/api/issues/" + id, Reply::json(fmt::format(R"({{"idReadable":"{}"}})", id)));
    }
};

// Each id is fetched in its own request, in the given order, and a repeated id is fetched again.
// This gives three equal-id entries in order, with the id containing a space encoded in the
// target.
TEST_F(BuildTimeline, IdsAreFetchedInOrderRepeatsIncluded) {
    serve_issue("A-1");
    serve_issue("B 2");
    // "B 2" is given twice, and its repeat yields an entry equal to the first.
    api::TimelineSelector selector{api::TimelineSelector::Ids{{"B 2", "A-1", "B 2"}}};
    const auto timeline = api::build_timeline(client_, selector, {});
    ASSERT_EQ(timeline.entries.size(), 3U);
    EXPECT_EQ(timeline.entries[0], timeline.entries[2]);
    EXPECT_EQ(timeline.entries[1].id, "A-1");
    const std::string fields = "?fields=" + std::string(api::TIMELINE_ISSUE_FIELDS);
    EXPECT_THAT(targets(), ElementsAre("GET /api/issues/B%202" + fields, "GET /api/issues/A-1" + fields,
                                       "GET /api/issues/B%202" + fields));
}

// For each count, the query is read in pages of 100: one page for 60 matches and two for 160,
// which is count / 100 + 1. Then each match is fetched on its own, so summaries in the search
// reply are not used. The first page asks only for idReadable and sends the # of the query as %23.
TEST_F(BuildTimeline, AQueryIsReadWholeBeyondTheUnpagedCap) {
    for (const int count : {60, 160}) {
        SCOPED_TRACE(count);
        std::string matches;
        for (int n = 0; n < count; ++n) {
            matches += fmt::format(R"({}{{"idReadable":"Q-{}","summary":"ignored"}})", n == 0 ? "" : ",", n);
            serve_issue(fmt::format("Q-{}", n));
        }
        tracker_.answer("GET", "/api/issues", Reply::json("[" + matches + "]"));
        // Requests from earlier rounds stay recorded, so this round's count is measured from here.
        const auto sent_before = tracker_.requests().size();
        const auto timeline = api::build_timeline(client_, {api::TimelineSelector::Query{"#Unresolved"}}, {});
        ASSERT_EQ(timeline.entries.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(timeline.entries.back().id, fmt::format("Q-{}", count - 1));
        const auto sent = targets();
        const auto pages = count / 100 + 1;
        EXPECT_EQ(sent.size() - sent_before, static_cast<std::size_t>(pages + count));
        EXPECT_EQ(sent[sent_before], "GET /api/issues?fields=idReadable&query=%23Unresolved&$top=100&$skip=0");
    }
}

// A-2's reply lacks its id, so the build throws after the second request and the third id is never
// fetched.
TEST_F(BuildTimeline, OneFailingIssueFailsTheWhole) {
    serve_issue("A-1");
    tracker_.answer("GET", "/api/issues/A-2", Reply::json(R"({"summary":"no id"})"));
    EXPECT_THROW((void)api::build_timeline(client_, {api::TimelineSelector::Ids{{"A-1", "A-2", "A-1"}}}, {}),
                 ApiError);
    EXPECT_EQ(tracker_.requests().size(), 2U);
    // An empty id list builds an empty timeline.
    EXPECT_TRUE(api::build_timeline(client_, {api::TimelineSelector::Ids{}}, {}).entries.empty());
}

}  // namespace
