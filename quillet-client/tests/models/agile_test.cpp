/*
 * Tests how the agile Sprint and AgileBoard records are read from the tracker's JSON and printed
 * back. decode_json reads text into a record and drops members the record does not keep, such as
 * $type and owner. to_json prints the record in its own key order. decode_failure captures the
 * DecodeError text, which names the expected type and, for text input, the line and column where
 * reading stopped.
 */
#include "decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/agile.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillet_client {
namespace {

using testing::decode_failure;

using models::AgileBoard;
using models::Sprint;

TEST(SprintRecord, ReadsABoardSprintPageAndPrintsEveryKey) {
    // A board sprint page asks for id, name, isCurrent, start and finish only.
    const auto sprints = decode_json<std::vector<Sprint>>(R"([
      {"id":"108-4","name":"Sprint 4","isCurrent":false,"start":1704067200000,
       "finish":1705276800000,"$type":"Sprint"},
      {"id":"108-5","name":"Sprint 5","isCurrent":true,"start":null,"finish":null,
       "$type":"Sprint"}
    ])");
    // archived prints as false although the reply never sent it, so every sprint key appears. A
    // null start or finish stays null.
    EXPECT_EQ(to_json(sprints).dump(2), R"([
  {
    "id": "108-4",
    "name": "Sprint 4",
    "isCurrent": false,
    "start": 1704067200000,
    "finish": 1705276800000,
    "archived": false
  },
  {
    "id": "108-5",
    "name": "Sprint 5",
    "isCurrent": true,
    "start": null,
    "finish": null,
    "archived": false
  }
])");
}

TEST(SprintRecord, Failures) {
    // start must be an integer, so a string is a type error; only the message prefix is checked.
    EXPECT_THAT(decode_failure<std::vector<Sprint>>(R"([{"id":"1","name":"A","start":"2024"}])"),
                ::testing::StartsWith("invalid type: string \"2024\", expected i64"));
    // Column 2 is the brace of the first array element, so the position marks the element object,
    // not the missing key.
    EXPECT_EQ(decode_failure<std::vector<Sprint>>(R"([{"name":"A"}])"),
              "missing field `id` at line 1 column 2");
    // isCurrent may be absent but not null. Column 34 is the first letter of null: the key ends
    // with the colon at 33.
    EXPECT_EQ(decode_failure<Sprint>(R"({"id":"1","name":"A","isCurrent":null})"),
              "invalid type: null, expected a boolean at line 1 column 34");
}

TEST(AgileBoardRecord, ReadsTheTrackerShape) {
    const auto boards = decode_json<std::vector<AgileBoard>>(
        R"([{"name":"Team board","id":"108-2","owner":{"login":"a"},"$type":"Agile"}])");
    // owner and $type are dropped, and a missing currentSprint is left out rather than printed as
    // null.
    EXPECT_EQ(to_json(boards).dump(), R"([{"id":"108-2","name":"Team board"}])");
    EXPECT_EQ(decode_failure<std::vector<AgileBoard>>(R"([{"id":"1"}])"),
              "missing field `name` at line 1 column 2");
    // A JSON array is read by position, first id and then name, and currentSprint defaults to
    // empty.
    EXPECT_EQ(decode_json<AgileBoard>(R"(["1","B"])"), (AgileBoard{"1", "B", std::nullopt}));
    // A board between two sprints has a null current sprint.
    const auto marked = decode_json<std::vector<AgileBoard>>(
        R"([{"id":"1","name":"A","currentSprint":{"id":"s1","$type":"Sprint"}},{"id":"2","name":"B","currentSprint":null}])");
    // A current sprint prints only its id, and a null current sprint is left out exactly like a
    // missing one.
    EXPECT_EQ(to_json(marked).dump(), R"([{"id":"1","name":"A","currentSprint":{"id":"s1"}},{"id":"2","name":"B"}])");
}

}  // namespace
}  // namespace quillet_client
