/*
 * Tests the Issue, User and Author records. tracker_issue is decoded once from text and once from
 * a parsed value to show that both readers agree. Its custom field values are kept whole, $type
 * included, and only the field's own id and $type are dropped. The failure cases pin exact
 * messages, whose column marks where the offending JSON value begins.
 */
#include "decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillet_client {
namespace {

using testing::decode_failure;

using models::Author;
using models::Issue;
using models::User;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// An issue as the tracker sends it for a projection with custom fields: type names, ids
// and members the record does not keep.
constexpr const char* tracker_issue = R"({
  "idReadable": "DEMO-42",
  "summary": "Login fails",
  "resolved": null,
  "customFields": [
    {"value": {"name": "Open", "isResolved": false, "$type": "StateBundleElement"},
     "name": "State", "id": "92-3", "$type": "StateIssueCustomField"},
    {"value": [{"login": "dev1", "fullName": "Dev One", "$type": "User"},
               {"login": "dev2", "$type": "User"}],
     "name": "Assignee", "$type": "MultiUserIssueCustomField"},
    {"value": {"minutes": 90, "presentation": "1h 30m", "$type": "PeriodValue"},
     "name": "Estimation", "$type": "PeriodIssueCustomField"},
    {"value": null, "name": "Due date", "$type": "DateIssueCustomField"}
  ],
  "project": {"shortName": "DEMO", "$type": "Project"},
  "$type": "Issue"
})";

// resolved is null and project is not kept, so neither prints; description prints empty although
// it was absent.
TEST(IssueRecord, ReadsTheTrackerShapeAndPrintsOnlyItsFields) {
    const auto issue = decode_json<Issue>(tracker_issue);
    EXPECT_EQ(to_json(issue).dump(2), R"({
  "idReadable": "DEMO-42",
  "summary": "Login fails",
  "description": "",
  "customFields": [
    {
      "name": "State",
      "value": {
        "name": "Open",
        "isResolved": false,
        "$type": "StateBundleElement"
      }
    },
    {
      "name": "Assignee",
      "value": [
        {
          "login": "dev1",
          "fullName": "Dev One",
          "$type": "User"
        },
        {
          "login": "dev2",
          "$type": "User"
        }
      ]
    },
    {
      "name": "Estimation",
      "value": {
        "minutes": 90,
        "presentation": "1h 30m",
        "$type": "PeriodValue"
      }
    },
    {
      "name": "Due date",
      "value": null
    }
  ]
})");
}

TEST(IssueRecord, ResolvedAndSprintsAppearOnlyWhenPresent) {
    const auto issue = decode_json<Issue>(
        R"({"idReadable":"A-1","resolved":1704067200000,"sprints":[{"id":"1-2","name":"S2"}]})");
    // resolved and sprints print only when the input has them, and a sprint fills its missing keys
    // with defaults.
    EXPECT_EQ(to_json(issue).dump(),
              R"({"idReadable":"A-1","summary":"","description":"","resolved":1704067200000,)"
              R"("customFields":[],"sprints":[{"id":"1-2","name":"S2","isCurrent":false,)"
              R"("start":null,"finish":null,"archived":false}]})");
}

TEST(IssueRecord, FieldRules) {
    // A null description reads as empty, while a null idReadable is an error.
    EXPECT_EQ(decode_json<Issue>(R"({"idReadable":"A-1","description":null})").description, "");
    // The array form is positional, and its first element is idReadable.
    EXPECT_EQ(decode_json<Issue>(R"(["A-7"])").idReadable, "A-7");
    EXPECT_EQ(decode_failure<Issue>(R"({"summary":"x"})"),
              "missing field `idReadable` at line 1 column 1");
    // Column 15 is the first letter of null, right after the colon at 14.
    EXPECT_EQ(decode_failure<Issue>(R"({"idReadable":null})"),
              "invalid type: null, expected a string at line 1 column 15");
    // sprints may be absent but not null; column 31 is where null begins.
    EXPECT_EQ(decode_failure<Issue>(R"({"idReadable":"A-1","sprints":null})"),
              "invalid type: null, expected a sequence at line 1 column 31");
    EXPECT_EQ(decode_failure<Issue>("17"),
              "invalid type: integer `17`, expected struct Issue at line 1 column 1");
    // A custom field needs a name. Column 37 is the brace of that field object, after the opening
    // bracket at 36.
    EXPECT_EQ(decode_failure<Issue>(R"({"idReadable":"A-1","customFields":[{"value":1}]})"),
              "missing field `name` at line 1 column 37");
    // The positional form of CustomField needs two elements, so an empty array fails.
    EXPECT_EQ(decode_failure<Issue>(R"({"idReadable":"A-1","customFields":[[]]})"),
              "invalid length 0, expected struct CustomField with 2 elements at line 1 column 37");
}

TEST(IssueRecord, ListFailsWhenOneIssueFails) {
    // One bad element fails the whole list, and no partial result comes back.
    EXPECT_THAT(decode_failure<std::vector<Issue>>(R"([{"idReadable":"A-1"},{"id":"2-1"}])"),
                StartsWith("missing field `idReadable`"));
}

TEST(IssueRecord, ReadsFromAGenericValueWithTheSameRules) {
    // The generic reader yields an Issue equal to the one read from text.
    const auto issue = decode_json_value<Issue>(ordered_json::parse(tracker_issue));
    EXPECT_EQ(issue, decode_json<Issue>(tracker_issue));
    try {
        (void)decode_json_value<Issue>(ordered_json::parse(R"({"idReadable":"A","sprints":[{"id":"1"}]})"));
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        // Errors from a generic value carry no line and column, so the message ends after the
        // field name.
        EXPECT_STREQ(error.what(), "missing field `name`");
    }
}

TEST(UserRecord, ReadsTheTrackerShape) {
    const auto users = decode_json<std::vector<User>>(R"([
      {"login":"jdoe","fullName":"Jane Doe","email":null,"banned":false,"id":"1-3",
       "ringId":"c0ffee","guest":false,"$type":"User"},
      {"$type":"Me"}
    ])");
    ASSERT_EQ(users.size(), 2u);
    // id and email print empty when absent or null, and banned prints false. ringId and guest are
    // dropped. The entry with only $type prints all defaults.
    EXPECT_EQ(to_json(users).dump(),
              R"([{"id":"1-3","login":"jdoe","fullName":"Jane Doe","email":"","banned":false},)"
              R"({"id":"","login":"","fullName":"","email":"","banned":false}])");
}

TEST(UserRecord, BannedDoesNotAcceptNull) {
    // banned may be absent but not null.
    EXPECT_THAT(decode_failure<std::vector<User>>(R"([{"login":"a","banned":null}])"),
                HasSubstr("invalid type: null, expected a boolean"));
}

TEST(AuthorRecord, NullAndMissingNamesAreEmpty) {
    // A null login reads as empty, giving an Author equal to a default one.
    EXPECT_EQ(decode_json<Author>(R"({"login":null,"$type":"User"})"), Author{});
    EXPECT_EQ(to_json(Author{"dev1", "Dev One"}).dump(), R"({"login":"dev1","fullName":"Dev One"})");
    // A null Author inside std::optional reads as empty instead of failing.
    EXPECT_FALSE(decode_json<std::optional<Author>>("null").has_value());
}

}  // namespace
}  // namespace quillet_client
