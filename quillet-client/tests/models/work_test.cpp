/*
 * Tests the work item and activity records read from tracker JSON. WorkItemFull prints id before
 * the fields it shares with WorkItem, which has no id. Both fill absent members with defaults, but
 * text and duration reject null. Activity keeps its added and removed entries whole, including
 * $type, and trims the author, category and field to their own keys.
 */
#include "decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/work.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillet_client {
namespace {

using testing::decode_failure;

using models::Activity;
using models::WorkItem;
using models::WorkItemFull;

TEST(WorkItemRecords, ReadTheTrackerShape) {
    const auto items = decode_json<std::vector<WorkItemFull>>(R"([{
      "id": "115-7", "date": 1704067200000, "text": "Review",
      "duration": {"minutes": 90, "presentation": "1h 30m", "$type": "DurationValue"},
      "author": {"login": "dev1", "fullName": "Dev One", "$type": "User"},
      "type": {"name": "Development", "$type": "WorkItemType"},
      "$type": "IssueWorkItem"
    }])");
    // $type and the work item type are dropped, and text prints last.
    EXPECT_EQ(to_json(items).dump(),
              R"([{"id":"115-7","date":1704067200000,"duration":{"minutes":90,"presentation":"1h 30m"},)"
              R"("author":{"login":"dev1","fullName":"Dev One"},"text":"Review"}])");
}

TEST(WorkItemRecords, EmptyObjectIsAllDefaults) {
    // An empty object decodes, giving a zeroed duration and an author with empty names.
    EXPECT_EQ(to_json(decode_json<std::vector<WorkItemFull>>("[{}]")).dump(),
              R"([{"id":"","date":0,"duration":{"minutes":0,"presentation":""},)"
              R"("author":{"login":"","fullName":""},"text":""}])");
    // An empty positional array is accepted for WorkItem and prints without id.
    EXPECT_EQ(to_json(decode_json<std::vector<WorkItem>>("[[]]").at(0)).dump(),
              R"({"date":0,"duration":{"minutes":0,"presentation":""},)"
              R"("author":{"login":"","fullName":""},"text":""})");
}

TEST(WorkItemRecords, NullIsATypeErrorOutsideTheAuthor) {
    EXPECT_THAT(decode_failure<std::vector<WorkItem>>(R"([{"text":null}])"),
                ::testing::StartsWith("invalid type: null, expected a string"));
    EXPECT_THAT(decode_failure<std::vector<WorkItem>>(R"([{"duration":null}])"),
                ::testing::StartsWith("invalid type: null, expected struct WorkDuration"));
    // minutes must be an integer; 1.5 is refused rather than rounded.
    EXPECT_THAT(decode_failure<std::vector<WorkItemFull>>(R"([{"duration":{"minutes":1.5}}])"),
                ::testing::StartsWith("invalid type: floating point `1.5`, expected i64"));
}

// The three activities are a custom field change with both lists, a comment with a null field name
// and no removed list, and a bare entry with a null category id.
constexpr const char* tracker_activities = R"([
  {"id": "1-1.0-0", "timestamp": 1704067200000,
   "author": {"login": "dev1", "fullName": "Dev One", "$type": "User"},
   "category": {"id": "CustomFieldCategory", "$type": "ActivityCategory"},
   "field": {"name": "State", "customField": {"name": "State", "$type": "CustomField"},
             "$type": "CustomFilterField"},
   "added": [{"name": "In Progress", "localizedName": null, "$type": "StateBundleElement"}],
   "removed": [{"name": "Open", "$type": "StateBundleElement"}],
   "target": {"idReadable": "DEMO-1", "$type": "Issue"},
   "$type": "CustomFieldActivityItem"},
  {"id": "1-2.0-0", "timestamp": 1704067300000, "author": {"login": "dev1"},
   "category": {"id": "CommentsCategory"}, "field": {"name": null},
   "added": [{"text": "Looks good", "$type": "IssueComment"}],
   "$type": "CommentActivityItem"},
  {"id": "1-3.0-0", "category": {"id": null}}
])";

TEST(ActivityRecord, ReadsTheTrackerShape) {
    const auto activities = decode_json<std::vector<Activity>>(tracker_activities);
    // A null field name reads as empty, while the missing customField, field, added and removed
    // print null. A null category id reads as empty. The added and removed entries keep their
    // localizedName and $type.
    EXPECT_EQ(to_json(activities).dump(2), R"([
  {
    "id": "1-1.0-0",
    "timestamp": 1704067200000,
    "author": {
      "login": "dev1",
      "fullName": "Dev One"
    },
    "category": {
      "id": "CustomFieldCategory"
    },
    "field": {
      "name": "State",
      "customField": {
        "name": "State"
      }
    },
    "added": [
      {
        "name": "In Progress",
        "localizedName": null,
        "$type": "StateBundleElement"
      }
    ],
    "removed": [
      {
        "name": "Open",
        "$type": "StateBundleElement"
      }
    ]
  },
  {
    "id": "1-2.0-0",
    "timestamp": 1704067300000,
    "author": {
      "login": "dev1",
      "fullName": ""
    },
    "category": {
      "id": "CommentsCategory"
    },
    "field": {
      "name": "",
      "customField": null
    },
    "added": [
      {
        "text": "Looks good",
        "$type": "IssueComment"
      }
    ],
    "removed": null
  },
  {
    "id": "1-3.0-0",
    "timestamp": 0,
    "author": {
      "login": "",
      "fullName": ""
    },
    "category": {
      "id": ""
    },
    "field": null,
    "added": null,
    "removed": null
  }
])");
}

TEST(ActivityRecord, Failures) {
    // id is required even when other members are present.
    EXPECT_EQ(decode_failure<std::vector<Activity>>(R"([{"timestamp":1}])"),
              "missing field `id` at line 1 column 2");
    // The positional form rejects an empty array, and the message counts seven elements.
    EXPECT_EQ(decode_failure<std::vector<Activity>>("[[]]"),
              "invalid length 0, expected struct Activity with 7 elements at line 1 column 2");
    // category may be absent, as in the third activity above, but not null.
    EXPECT_THAT(decode_failure<std::vector<Activity>>(R"([{"id":"1","category":null}])"),
                ::testing::StartsWith("invalid type: null, expected struct ActivityCategory"));
}

}  // namespace
}  // namespace quillet_client
