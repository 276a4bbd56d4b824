/*
 * Tests the list command's pure helpers without a tracker. It splits issue ids into prefix and
 * number for grouping and checks that grouping sorts stably. It renders the nine-column table with
 * its count line and builds flat JSON rows. The issue, field and ids helpers build models and read
 * back their order. TestIo captures what the renderer writes.
 */
#include "commands/list.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "qlt/io.hpp"

namespace {

using namespace qlt::commands::list;
using quillet_client::models::CustomField;
using quillet_client::models::Issue;
using Json = nlohmann::ordered_json;

// Defaults give each issue summary "s" and no custom fields, so tests set only what they check.
Issue issue(std::string id, std::string summary = "s", std::vector<CustomField> fields = {}) {
    Issue i;
    i.idReadable = std::move(id);
    i.summary = std::move(summary);
    i.customFields = std::move(fields);
    return i;
}

// The value is any Json, so tests can pass objects, null, arrays or plain scalars.
CustomField field(std::string name, Json value) {
    CustomField f;
    f.name = std::move(name);
    f.value = std::move(value);
    return f;
}

// Reduces issues to their ids in order, for ElementsAre checks after sorting.
std::vector<std::string> ids(const std::vector<Issue>& issues) {
    std::vector<std::string> out;
    for (const auto& i : issues) {
        out.push_back(i.idReadable);
    }
    return out;
}

TEST(ListGroupingKeys, PrefixAndNumberComeFromTheLastHyphen) {
    struct Case {
        const char* id;
        const char* prefix;
        std::uint64_t number;
    };
    // The prefix is everything before the last hyphen, or the whole id if there is none. The
    // number is the text after that hyphen, with leading zeros and one optional plus allowed. It
    // becomes 0 when empty, non-numeric, double-signed, padded with spaces, or past the uint64
    // maximum 18446744073709551615.
    for (const auto& c : {Case{"AB-10", "AB", 10}, Case{"AB-x", "AB", 0}, Case{"PRJ-007", "PRJ", 7},
                          Case{"PRJ-+7", "PRJ", 7}, Case{"PRJ-+", "PRJ", 0}, Case{"PRJ-++7", "PRJ", 0},
                          Case{"PRJ", "PRJ", 0}, Case{"PRJ-", "PRJ", 0}, Case{"MY-PRJ-12", "MY-PRJ", 12},
                          Case{"A-18446744073709551615", "A", 18446744073709551615ULL},
                          Case{"A-18446744073709551616", "A", 0}, Case{"A- 1", "A", 0}, Case{"A-1 ", "A", 0}}) {
        EXPECT_EQ(project_prefix(c.id), c.prefix) << c.id;
        EXPECT_EQ(issue_number(c.id), c.number) << c.id;
    }
}

TEST(ListGrouping, SortsStablyByPrefixBytesThenNumber) {
    std::vector<Issue> issues{issue("AB-10"), issue("AB-9"), issue("A-3"), issue("AB-x"), issue("ab-1"),
                              issue("AB-2"), issue("PRJ-007", "first"), issue("PRJ-+7", "second")};
    apply_grouping(issues, qlt::cli::ListGroupBy::project);
    // Prefixes compare by bytes, so "A" sorts before "AB" and uppercase before "ab". Within AB,
    // "AB-x" (number 0) comes first and then 2, 9, 10 in numeric rather than text order. PRJ-007
    // and PRJ-+7 tie at 7 and keep their input order, as the first and second summaries show.
    EXPECT_THAT(ids(issues), testing::ElementsAre("A-3", "AB-x", "AB-2", "AB-9", "AB-10", "PRJ-007", "PRJ-+7", "ab-1"));

    std::vector<Issue> kept{issue("B-1"), issue("A-1")};
    // With no grouping the input order stays untouched.
    apply_grouping(kept, qlt::cli::ListGroupBy::none);
    EXPECT_THAT(ids(kept), testing::ElementsAre("B-1", "A-1"));
}

TEST(ListTable, NineColumnsWithFallbacksAndACountLine) {
    Json user = {{"login", "k7"}, {"fullName", "Kes Trel"}};
    auto full = issue("AB-1", "Fix login",
                      {field("Type", {{"name", "Bug"}}), field("State", {{"name", "Open"}}),
                       field("Estimation", {{"presentation", "1d"}}), field("Spent time", {{"presentation", "2h"}}),
                       field("Assignee", user)});
    quillet_client::models::Sprint s1;
    s1.id = "1";
    s1.name = "S1";
    quillet_client::models::Sprint s2 = s1;
    s2.name = "S2";
    full.sprints = {s1, s2};
    // A present but empty Assignee wins over a later candidate.
    auto empty_assignee = issue("AB-2", "Other", {field("Assignee", nullptr), field("Assignee(s)", Json::array({user}))});
    auto multi = issue("AB-3", "Multi", {field("Assignee(s)", Json::array({user}))});

    qlt::TestIo io;
    render_issues_table(io.io(), {full, empty_assignee, multi});
    const auto out = io.out();
    // Checked as a substring because the Assignee column is padded to its widest cell,
    // "unassigned".
    EXPECT_THAT(out, testing::HasSubstr("| # | ID   | Type | Status | Estimation | Spent Time | Sprint | Assignee"));
    // Type and State are read from "name", Estimation and Spent Time from "presentation". Sprint
    // names are joined with ", " and the assignee is shown by fullName.
    EXPECT_THAT(out, testing::HasSubstr("| 1 | AB-1 | Bug  | Open   | 1d         | 2h         | S1, S2 | Kes Trel   | Fix login |"));
    EXPECT_THAT(out, testing::HasSubstr("| 2 | AB-2 | N/A  | N/A    | N/A        | N/A        | N/A    | unassigned | Other     |"));
    // An array in Assignee(s) yields that user's fullName; the missing fields show N/A.
    EXPECT_THAT(out, testing::HasSubstr("| 3 | AB-3 | N/A  | N/A    | N/A        | N/A        | N/A    | Kes Trel   | Multi     |"));
    // The count line follows the bottom border and is plural for three.
    EXPECT_THAT(out, testing::EndsWith("-+\n3 issues\n"));
}

TEST(ListTable, CountLineSingularAndEmpty) {
    qlt::TestIo one;
    render_issues_table(one.io(), {issue("A-1")});
    EXPECT_THAT(one.out(), testing::EndsWith("\n1 issue\n"));
    qlt::TestIo none;
    render_issues_table(none.io(), {});
    const auto out = none.out();
    EXPECT_THAT(out, testing::HasSubstr("| # | ID | Type | Status | Estimation | Spent Time | Sprint | Assignee | Title |\n"));
    // An empty list still draws the border, header, rule and border before "0 issues".
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5);  // border, header, rule, border, count
    EXPECT_THAT(out, testing::EndsWith("-+\n0 issues\n"));
}

TEST(ListJson, FlatRowsSkipReservedNamesAndKeepTheFirstPositionOfADuplicate) {
    auto i = issue("AB-1", "Fix",
                   {field("State", {{"name", "Open"}}), field("summary", "hijack"), field("sprints", "x"),
                    field("", "empty"), field("Priority", {{"name", "Low"}}), field("State", {{"name", "Done"}})});
    const auto written = [](std::vector<Issue> issues, RawCustomFields raw) {
        // Parsing and dumping normalises the output to compact JSON for exact comparison.
        return Json::parse(issues_json(std::move(issues), raw).text()).dump();
    };
    EXPECT_EQ(written({i}, RawCustomFields::omit),
              R"([{"idReadable":"AB-1","summary":"Fix","State":"Done","Priority":"Low","sprints":[]}])");
    // RawCustomFields::include adds the raw customFields array. The flat column turns the scalar 1
    // into the string "1", while the raw entry keeps it numeric.
    EXPECT_EQ(written({issue("AB-2", "x", {field("P", 1)})}, RawCustomFields::include),
              R"([{"idReadable":"AB-2","summary":"x","P":"1","sprints":[],"customFields":[{"name":"P","value":1}]}])");
    EXPECT_EQ(written({}, RawCustomFields::include), "[]");
}

}  // namespace
