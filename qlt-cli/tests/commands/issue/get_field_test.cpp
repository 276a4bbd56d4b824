/*
 * Tests for "issue get-field". The command fetches ABC-1's custom fields once, with a fixed fields
 * selection. It then prints the display text of the first field whose name matches exactly, or,
 * with --json, an object holding the field, value, type and raw value. value_type is also tested
 * on its own. fields_reply covers each display case: a period, a null, a plain array, users,
 * control characters and a repeated name.
 */
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "commands/issue/get_field.hpp"
#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

// The second "State" entry lets the tests show that the first match wins.
constexpr const char* fields_reply = R"({"customFields":[
    {"name":"State","value":{"$type":"StateBundleElement","name":"Open"}},
    {"name":"Estimation","value":{"$type":"PeriodValue","minutes":90,"presentation":"1h 30m"}},
    {"name":"Due","value":null},
    {"name":"Tags","value":[{"name":"a"},{"name":"b"}]},
    {"name":"Owners","value":[{"login":"k7","fullName":"Kes Trel"},{"login":"x","fullName":"Ann Lee"}]},
    {"name":"Note","value":{"name":"two\nlines \u001b]0;title\u0007"}},
    {"name":"State","value":{"name":"Second"}}]})";

class IssueGetField : public CommandTest {
protected:
    void SetUp() override { tracker.answer("GET", "/api/issues/ABC-1", Reply::json(fields_reply)); }
};

// value_type returns "$type" only for an object whose "$type" is a string. Null, scalars, arrays
// (even of typed objects), empty objects and a numeric "$type" all give "".
TEST(IssueGetFieldType, OnlyAStringTypeOfAnObjectCounts) {
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(commands::issue::get_field::value_type(Json::parse(R"({"$type":"PeriodValue"})")), "PeriodValue");
    for (const char* raw : {"null", R"("text")", "7", R"([{"$type":"X"}])", "{}", R"({"$type":3})"}) {
        EXPECT_EQ(commands::issue::get_field::value_type(Json::parse(raw)), "") << raw;
    }
}

TEST_F(IssueGetField, PrintsTheFirstExactMatchsDisplayTextEvenWhenQuiet) {
    struct Case {
        const char* field;
        const char* out;
    };
    for (const auto& c : {Case{"State", "Open\n"}, Case{"Estimation", "1h 30m\n"}, Case{"Due", "\n"},
                          Case{"Tags", "[{\"name\":\"a\"},{\"name\":\"b\"}]\n"}, Case{"Owners", "Kes Trel, Ann Lee\n"},
                          Case{"Note", "two\nlines \\u{1b}]0;title\\u{7}\n"}}) {
        EXPECT_EQ(qlt({"-q", "issue", "get-field", "ABC-1", c.field}).out, c.out) << c.field;
    }
    // The value(...) selection lists the subfields these display rules read.
    EXPECT_EQ(tracker.requests().at(0).target,
              "/api/issues/ABC-1?fields=customFields(name,value($type,name,presentation,fullName,login,minutes,text))");
}

TEST_F(IssueGetField, JsonHoldsFieldValueTypeAndRaw) {
    EXPECT_EQ(qlt({"issue", "get-field", "ABC-1", "Estimation", "--json"}).out,
              "{\n  \"field\": \"Estimation\",\n  \"value\": \"1h 30m\",\n  \"type\": \"PeriodValue\",\n  \"raw\": {\n"
              "    \"$type\": \"PeriodValue\",\n    \"minutes\": 90,\n    \"presentation\": \"1h 30m\"\n  }\n}\n");
    // A null value gives a null value, an empty type and a null raw.
    EXPECT_EQ(qlt({"issue", "get-field", "ABC-1", "Due", "--json"}).out,
              "{\n  \"field\": \"Due\",\n  \"value\": null,\n  \"type\": \"\",\n  \"raw\": null\n}\n");
}

TEST_F(IssueGetField, NamesMatchExactly) {
    // Matching is case- and space-sensitive, so these names are reported as not found.
    for (const char* name : {"state", " State", "Missing"}) {
        EXPECT_EQ(qlt({"issue", "get-field", "ABC-1", name}).error,
                  std::string("Error: custom field '") + name + "' not found on ABC-1\n");
    }
    tracker.answer("GET", "/api/issues/ABC-2", Reply::json(R"({"error":"gone"})", 404));
    // Request failures carry "fetch custom fields" as context.
    EXPECT_THAT(qlt({"issue", "get-field", "ABC-2", "State"}).error,
                ::testing::StartsWith("Error: fetch custom fields\n\nCaused by:\n    HTTP 404 from "));
}

}  // namespace
}  // namespace qlt::testing
