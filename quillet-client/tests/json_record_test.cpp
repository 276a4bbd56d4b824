// The reading and writing conventions shared by every record, exercised through a few of them.

#include "models/decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace quillet_client {
namespace {

using testing::decode_failure;
using testing::value_failure;

using models::AgileBoard;
using models::Issue;
using models::Sprint;
using models::User;
using nlohmann::ordered_json;
using ::testing::HasSubstr;

// Unknown keys may hold any JSON, nested arrays and null included, and are passed over.
// Re-encoding shows that id and $type were not kept as Issue fields, and that unset fields appear
// in their default forms, such as an empty description and empty customFields.
TEST(JsonRecordRead, SkipsUnknownKeysOfAnyShape) {
    const auto issue = decode_json<Issue>(R"({
        "$type": "Issue",
        "id": "2-17",
        "idReadable": "DEMO-1",
        "project": {"$type": "Project", "shortName": "DEMO", "nested": [1, [2, {"x": null}]]},
        "votes": 3, "isDraft": false, "wikifiedDescription": null,
        "summary": "Crash on start"
    })");
    EXPECT_EQ(issue.idReadable, "DEMO-1");
    EXPECT_EQ(issue.summary, "Crash on start");
    EXPECT_EQ(to_json(issue).dump(),
              R"({"idReadable":"DEMO-1","summary":"Crash on start","description":"","customFields":[]})");
}

// A bad literal, a bad escape or a broken array inside an unknown value still fails with a
// position. Column 10 is where the value after "junk": begins: the brace is column 1, the key ends
// at 7, the colon is 8 and the space 9.
TEST(JsonRecordRead, UnknownValuesMustStillBeWellFormed) {
    EXPECT_THAT(decode_failure<Issue>(R"({"junk": tru, "idReadable": "A-1"})"),
                HasSubstr("line 1 column 10"));
    EXPECT_THAT(decode_failure<Issue>(R"({"junk": "\q", "idReadable": "A-1"})"),
                HasSubstr("line 1 column 10"));
    EXPECT_THAT(decode_failure<Issue>(R"({"junk": [1 2], "idReadable": "A-1"})"),
                HasSubstr("at line 1"));
}

// Keys are compared after their escapes are decoded, so an escaped character in the name still
// matches, while a change of case does not. A missing field is reported at the object's start,
// column 1.
TEST(JsonRecordRead, KeysMatchExactlyAfterUnescaping) {
    EXPECT_EQ(decode_json<Issue>(R"({"id\u0052eadable": "A-1"})").idReadable, "A-1");
    EXPECT_EQ(decode_failure<Issue>(R"({"idreadable": "A-1"})"),
              "missing field `idReadable` at line 1 column 1");
}

// label becomes the generated test's name, text is given to decode_failure, and message is the
// whole expected error.
struct FailureCase {
    const char* label;
    const char* text;
    const char* message;
};

class SprintFailures : public ::testing::TestWithParam<FailureCase> {};

// The whole message is compared, so wording and position both have to match.
TEST_P(SprintFailures, NameTheProblemAndItsPosition) {
    EXPECT_EQ(decode_failure<Sprint>(GetParam().text), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    JsonRecordRead, SprintFailures,
    ::testing::Values(
        FailureCase{"missing_required", R"({"name": "S1"})",
                    "missing field `id` at line 1 column 1"},
        FailureCase{"null_required", R"({"id": null, "name": "S1"})",
                    "invalid type: null, expected a string at line 1 column 8"},
        FailureCase{"null_flag", R"({"id": "1", "name": "S1", "archived": null})",
                    "invalid type: null, expected a boolean at line 1 column 39"},
        FailureCase{"string_for_number", R"({"id": "1", "name": "S1", "start": "17"})",
                    "invalid type: string \"17\", expected i64 at line 1 column 36"},
        FailureCase{"number_for_text", R"({"id": 1, "name": "S1"})",
                    "invalid type: integer `1`, expected a string at line 1 column 8"},
        FailureCase{"float_integer", R"({"id": "1", "name": "S1", "start": 1.0})",
                    "invalid type: floating point `1.0`, expected i64 at line 1 column 36"},
        FailureCase{"exponent", R"({"id": "1", "name": "S1", "start": 1e3})",
                    "invalid type: floating point `1e3`, expected i64 at line 1 column 36"},
        FailureCase{"beyond_i64", R"({"id": "1", "name": "S1", "start": 9223372036854775808})",
                    "invalid value: integer `9223372036854775808`, expected i64 at line 1 "
                    "column 36"},
        FailureCase{"below_i64", R"({"id": "1", "name": "S1", "start": -9223372036854775809})",
                    "invalid type: floating point `-9223372036854775809`, expected i64 at line 1 "
                    "column 36"},
        FailureCase{"duplicate_key", R"({"id": "1", "name": "S1", "id": "2"})",
                    "duplicate field `id` at line 1 column 33"},
        FailureCase{"not_a_record", "\n  \"S1\"", "invalid type: string \"S1\", expected struct "
                                                 "Sprint at line 2 column 3"},
        FailureCase{"null_record", "null",
                    "invalid type: null, expected struct Sprint at line 1 column 1"},
        FailureCase{"short_array", R"(["1"])",
                    "invalid length 1, expected struct Sprint with 6 elements at line 1 column 1"},
        FailureCase{"long_array", R"(["1", "S1", false, null, null, false, 7])",
                    "invalid length 7, expected fewer elements in array at line 1 column 1"},
        FailureCase{"trailing_bytes", "{\"id\": \"1\", \"name\": \"S1\"} x",
                    "trailing characters at line 1 column 27"},
        FailureCase{"trailing_brace", "{\"id\": \"1\", \"name\": \"S1\"}}",
                    "trailing characters at line 1 column 26"},
        FailureCase{"second_value", "{\"id\": \"1\", \"name\": \"S1\"}\n{}",
                    "trailing characters at line 2 column 1"},
        FailureCase{"empty", "", "EOF while parsing a value at line 1 column 1"},
        FailureCase{"only_whitespace", " \n", "EOF while parsing a value at line 2 column 1"},
        FailureCase{"cut_short", R"({"id": "1", "name": "S)",
                    "EOF while parsing an object at line 1 column 23"},
        FailureCase{"cut_after_value", R"({"id": "1")",
                    "EOF while parsing an object at line 1 column 11"},
        FailureCase{"bad_literal", R"({"id": "1", "name": "S1", "archived": fals})",
                    "invalid literal at line 1 column 39"},
        FailureCase{"bad_number", R"({"id": "1", "name": "S1", "start": 01})",
                    "invalid number at line 1 column 36"},
        FailureCase{"wrong_closing_bracket", R"({"id": "1", "name": "S1"])",
                    "unbalanced brackets at line 1 column 25"},
        FailureCase{"control_character", "{\"id\": \"1\",\n \"name\": \"a\\\"b\tc\"}",
                    "control character in string at line 2 column 15"}),
    [](const auto& info) { return std::string(info.param.label); });

// The integer id is reported although trailing bytes follow, so the value is checked before what
// comes after it.
TEST(JsonRecordRead, ErrorInsideTheValueWinsOverTrailingBytes) {
    EXPECT_EQ(decode_failure<Sprint>(R"({"id": 1, "name": "S1"} x)"),
              "invalid type: integer `1`, expected a string at line 1 column 8");
}

// Both ends of the i64 range read as integers, while one step beyond either end fails, as the
// parameterised cases show.
TEST(JsonRecordRead, SignedRangeEdgesAreIntegers) {
    const auto sprint = decode_json<Sprint>(
        R"({"id":"1","name":"S","start":9223372036854775807,"finish":-9223372036854775808})");
    EXPECT_EQ(sprint.start, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(sprint.finish, std::numeric_limits<std::int64_t>::min());
}

TEST(JsonRecordRead, NullRulesPerField) {
    // null_as_empty text, optional number: both read as their empty form.
    const auto issue = decode_json<Issue>(R"({"idReadable":"A-1","summary":null,"resolved":null})");
    EXPECT_EQ(issue.summary, "");
    EXPECT_FALSE(issue.resolved.has_value());
    // A defaulted list does not accept null.
    EXPECT_EQ(decode_failure<Issue>(R"({"idReadable":"A-1","customFields":null})"),
              "invalid type: null, expected a sequence at line 1 column 36");
    // A raw value keeps null.
    const auto fields = decode_json<std::vector<models::CustomField>>(R"([{"name":"X","value":null}])");
    EXPECT_TRUE(fields.at(0).value.json().is_null());
}

// Only id and name are required, so two elements fill Sprint and the rest take defaults. The count
// in "with 6 elements" is all of Sprint's fields. AgileBoard takes at most three, so four is too
// many, and an empty array lacks Issue's required idReadable.
TEST(JsonRecordRead, ArrayFormFillsFieldsInOrder) {
    const auto sprint = decode_json<Sprint>(R"(["7", "Sprint 7"])");
    EXPECT_EQ(sprint, (Sprint{"7", "Sprint 7", false, std::nullopt, std::nullopt, false}));
    const auto full = decode_json<Sprint>(R"(["7", "S", true, 1, null, true])");
    EXPECT_EQ(full, (Sprint{"7", "S", true, 1, std::nullopt, true}));
    EXPECT_EQ(decode_failure<AgileBoard>(R"(["1"])"),
              "invalid length 1, expected struct AgileBoard with 3 elements at line 1 column 1");
    EXPECT_EQ(decode_failure<AgileBoard>(R"(["1", "B", null, "x"])"),
              "invalid length 4, expected fewer elements in array at line 1 column 1");
    EXPECT_EQ(decode_failure<Issue>("[]"),
              "invalid length 0, expected struct Issue with 6 elements at line 1 column 1");
}

// User has no required field, so both the empty object and the empty array give the default User.
TEST(JsonRecordRead, AllDefaultedRecordReadsFromEmptyObjectOrArray) {
    EXPECT_EQ(decode_json<User>("{}"), User{});
    EXPECT_EQ(decode_json<User>("[]"), User{});
}

// The position points at the second element, where name is missing. An object where a list is
// expected fails at once.
TEST(JsonRecordRead, ListFailsOnItsFirstBadElement) {
    EXPECT_EQ(decode_failure<std::vector<AgileBoard>>(
                  "[{\"id\":\"1\",\"name\":\"A\"},\n {\"id\":\"2\"}]"),
              "missing field `name` at line 2 column 2");
    EXPECT_EQ(decode_failure<std::vector<AgileBoard>>(R"({"id":"1","name":"A"})"),
              "invalid type: map, expected a sequence at line 1 column 1");
    // Whitespace around and inside an empty array still reads as an empty list.
    EXPECT_TRUE(decode_json<std::vector<AgileBoard>>(" [ ] ").empty());
}

TEST(JsonRecordRead, RawValuesKeepTheirMemberOrder) {
    const auto fields = decode_json<std::vector<models::CustomField>>(
        R"([{"name":"Assignee","value":{"zeta":1,"alpha":[true,1.5,"x"],"$type":"User"}}])");
    // ordered_json keeps insertion order, so the dump repeats the input's member order with $type
    // last.
    EXPECT_EQ(fields.at(0).value.json().dump(), R"({"zeta":1,"alpha":[true,1.5,"x"],"$type":"User"})");
    // Inside a raw value a repeated key is not a field: the last value wins, in first place.
    const auto repeated =
        decode_json<std::vector<models::CustomField>>(R"([{"name":"X","value":{"a":1,"b":2,"a":3}}])");
    EXPECT_EQ(repeated.at(0).value.json().dump(), R"({"a":3,"b":2})");
}

TEST(JsonRecordRead, InvalidUtf8IsPositioned) {
    EXPECT_THAT(decode_failure<AgileBoard>("{\"id\":\"1\",\n\"name\":\"\xff\"}"),
                HasSubstr("at line 2 column 9"));
}

TEST(JsonRecordRead, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    // nested(n) gives n opening brackets followed by n closing ones, an array n levels deep.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Well within the limit: read whole, kept or skipped.
    const auto kept = decode_json<std::vector<models::CustomField>>(
        R"([{"name":"X","value":)" + nested(100) + "}]");
    EXPECT_EQ(kept.at(0).value.json().dump(), nested(100));
    EXPECT_EQ(decode_json<Issue>(R"({"idReadable":"A-1","junk":)" + nested(100) + "}").idReadable, "A-1");

    // Past the limit but within what the whole-reply parser takes, and past both.
    for (const std::size_t depth : {200, 100'000}) {
        const std::string deep = nested(depth);
        EXPECT_EQ(decode_failure<Issue>(R"({"idReadable":"A-1","junk":)" + deep + "}"),
                  "recursion limit exceeded at line 1 column 155");
        EXPECT_THAT(decode_failure<std::vector<models::CustomField>>(R"([{"name":"X","value":)" + deep + "}]"),
                    HasSubstr("recursion limit exceeded at line 1"));
        EXPECT_EQ(decode_failure<ordered_json>(deep), "recursion limit exceeded at line 1 column 129");
    }

    // Built in memory, this value never passes through text parsing, so the depth check on
    // already-parsed values is what refuses it, with no position to give.
    ordered_json value = ordered_json::array();
    for (int level = 0; level < 1'000; ++level) {
        value = ordered_json::array({std::move(value)});
    }
    const ordered_json issue = {{"idReadable", "A-1"}, {"customFields", {{{"name", "X"}, {"value", value}}}}};
    EXPECT_EQ(value_failure<Issue>(issue), "recursion limit exceeded");
}

TEST(JsonRecordRead, GenericValuesFollowTheSameRulesWithoutPosition) {
    const auto value = ordered_json::parse(R"({"id":"1","name":"A","name":"B"})");
    EXPECT_EQ(decode_json_value<Sprint>(value).name, "B");  // the parser kept the last value
    // Without text there is no position, so these messages end with no "at line".
    EXPECT_EQ(value_failure<Sprint>(ordered_json::parse(R"({"id":"1"})")),
              "missing field `name`");
    EXPECT_EQ(value_failure<Sprint>(ordered_json::parse(R"({"id":"1","name":"A","start":1.0})")),
              "invalid type: floating point `1.0`, expected i64");
    EXPECT_EQ(value_failure<Sprint>(ordered_json::parse(R"(["1","A",false,null,null,false,0])")),
              "invalid length 7, expected fewer elements in array");
    // An unsigned value too large for i64, where a record is expected, is refused for its type.
    EXPECT_EQ(value_failure<Sprint>(ordered_json::parse("18446744073709551615")),
              "invalid type: integer `18446744073709551615`, expected struct Sprint");
    // In the array form start is the fourth field, and the fields after it take defaults.
    EXPECT_EQ(decode_json_value<Sprint>(ordered_json::parse(R"(["1","A",false,5])")).start, 5);
}

TEST(JsonRecordRead, GenericJsonKeepsAnyValue) {
    EXPECT_EQ(decode_json<ordered_json>(" 42 "), ordered_json(42));
    EXPECT_EQ(decode_json<ordered_json>(R"({"b":1,"a":2})").dump(), R"({"b":1,"a":2})");
    // The second value starts at column 3, after "1" and a space.
    EXPECT_EQ(decode_failure<ordered_json>("1 2"), "trailing characters at line 1 column 3");
    EXPECT_EQ(decode_json<std::vector<ordered_json>>(R"([1,"x",null])").size(), 3u);
    // Lists and objects inside others of their kind, and keys that need unescaping.
    EXPECT_EQ(decode_json<ordered_json>(R"([[1,[2,[]],{}],[{"a\"b":[3,{"c\\d":{"e":[4]}}]}],5])").dump(),
              R"([[1,[2,[]],{}],[{"a\"b":[3,{"c\\d":{"e":[4]}}]}],5])");
}

// Numbers keep the kind the text gives them, whichever of the two readers reads the text:
// the whole-text parse refuses integers beyond 64 bits, which the positioned reader takes.
TEST(JsonRecordRead, GenericNumbersKeepTheirKind) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"-0", "0"},
        {"-0.0", "-0.0"},
        {"1E2", "100.0"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "1.8446744073709552e+19"},
        {"-9223372036854775809", "-9.223372036854776e+18"},
    };
    // Read from the table: -0 is an integer and writes as 0, while -0.0 keeps its sign as a float.
    // 1E2 is a float written as 100.0. The largest u64 stays an integer, while one past it, or one
    // below the i64 minimum, becomes a float.
    for (const auto& c : cases) {
        EXPECT_EQ(decode_json<ordered_json>(c.text).dump(), c.written) << c.text;
        // Each text is also read as a raw custom-field value by the positioned reader, which must
        // dump the same form.
        const auto fields = decode_json<std::vector<quillet_client::models::CustomField>>(fmt::format(R"([{{"name":"n","value":[{}]}}])", c.text));
        EXPECT_EQ(fields.at(0).value.json().dump(), fmt::format("[{}]", c.written)) << c.text;
    }
    // An exponent beyond double range is refused at the number, column 2.
    EXPECT_EQ(decode_failure<ordered_json>("[1E400]"), "invalid number at line 1 column 2");
}

TEST(JsonRecordWrite, FollowsDeclaredOrderAndSkipRules) {
    Issue issue;
    issue.idReadable = "A-1";
    issue.resolved = 5;
    issue.sprints.push_back(Sprint{"1", "S", false, std::nullopt, 2, false});
    // Fields are written in declaration order. Summary, description and customFields appear even
    // when empty, resolved appears because it was set, and sprints, left out when empty in the
    // first test, is written here. A Sprint writes every field, null start included.
    EXPECT_EQ(to_json(issue).dump(),
              R"({"idReadable":"A-1","summary":"","description":"","resolved":5,"customFields":[],)"
              R"("sprints":[{"id":"1","name":"S","isCurrent":false,"start":null,"finish":2,"archived":false}]})");
}

}  // namespace
}  // namespace quillet_client
