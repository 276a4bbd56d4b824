#include "quillet_client/json_value.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>

namespace {

using nlohmann::ordered_json;
using quillet_client::JsonValue;

TEST(JsonValue, HoldsItsOwnCopyAndLeavesNullBehindWhenMoved) {
    EXPECT_TRUE(JsonValue().json().is_null());

    JsonValue original(ordered_json::parse(R"({"b":[1,"x"],"a":null})"));
    JsonValue copy = original;
    copy.json()["b"].push_back(2);
    EXPECT_EQ(original.json().dump(), R"({"b":[1,"x"],"a":null})");
    EXPECT_FALSE(copy == original);

    copy = original;
    EXPECT_TRUE(copy == original);

    JsonValue moved = std::move(copy);
    EXPECT_TRUE(moved == original);
    EXPECT_TRUE(copy.json().is_null());

    moved = JsonValue(ordered_json("y"));
    EXPECT_EQ(moved.json(), ordered_json("y"));
}

}  // namespace
