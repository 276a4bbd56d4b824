/*
 * Checks how a Timeline prints its entries. An entry with only id and summary leaves out the
 * dates, estimation, assignee, end_date_stored and parent. Its dependencies and children still
 * print as empty lists.
 */
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/timeline.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillet_client {
namespace {

using models::Timeline;
using models::TimelineEntry;

TEST(TimelineRecords, OptionalPartsAreLeftOut) {
    TimelineEntry bare;
    bare.id = "DEMO-1";
    bare.summary = "Plan";
    // Aggregate initialization follows member order, and here that order matches the printed key
    // order, from id through children.
    TimelineEntry full{"DEMO-2", "Build", "2024-01-01", 960, "2024-01-03", false,
                       "Dev One, Dev Two", {"DEMO-1"}, "DEMO-0", {"DEMO-5"}};
    EXPECT_EQ(to_json(Timeline{{bare, full}}).dump(2), R"({
  "entries": [
    {
      "id": "DEMO-1",
      "summary": "Plan",
      "dependencies": [],
      "children": []
    },
    {
      "id": "DEMO-2",
      "summary": "Build",
      "start_date": "2024-01-01",
      "estimation_minutes": 960,
      "end_date": "2024-01-03",
      "end_date_stored": false,
      "assignee": "Dev One, Dev Two",
      "dependencies": [
        "DEMO-1"
      ],
      "parent": "DEMO-0",
      "children": [
        "DEMO-5"
      ]
    }
  ]
})");
}

}  // namespace
}  // namespace quillet_client
