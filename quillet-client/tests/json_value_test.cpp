/*
 * Checks that JsonValue holds its own copy of an ordered_json document and compares by content.
 * Moving out of a JsonValue leaves null behind. Every kind of JSON value survives the compact
 * encoded form with its member order and number type intact.
 */
#include "quillet_client/json_value.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

namespace {

using nlohmann::ordered_json;
using quillet_client::JsonValue;

// A copy starts equal to its source, and overwriting the copy must leave the original's text
// unchanged.
TEST(JsonValue, HoldsItsOwnCopyAndLeavesNullBehindWhenMoved) {
    EXPECT_TRUE(JsonValue().json().is_null());

    JsonValue original(ordered_json::parse(R"({"b":[1,"x"],"a":null})"));
    JsonValue copy = original;
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.json().dump(), R"({"b":[1,"x"],"a":null})");

    copy = JsonValue(ordered_json::parse(R"({"b":[1,"x",2],"a":null})"));
    EXPECT_EQ(original.json().dump(), R"({"b":[1,"x"],"a":null})");
    EXPECT_FALSE(copy == original);

    copy = original;
    EXPECT_TRUE(copy == original);

    JsonValue moved = std::move(copy);
    EXPECT_TRUE(moved == original);
    // The copy is read after the move on purpose, so that the moved-from state is fixed as null
    // rather than left open.
    EXPECT_TRUE(copy.json().is_null());

    moved = JsonValue(ordered_json("y"));
    EXPECT_EQ(moved.json(), ordered_json("y"));
}

// The compact form gives back every kind of value as it was, in member order and number type.
TEST(JsonValue, GivesBackEveryKindOfValueUnchanged) {
    // The list covers the lowest int64, the highest uint64, negative zero, a very large double and
    // an empty string. It also has a string with an embedded NUL, built with an explicit length of
    // 6 so the NUL does not end it, plus empty containers and a nested object whose keys are out
    // of order.
    const ordered_json values[] = {
        nullptr,
        true,
        false,
        std::int64_t{-9'223'372'036'854'775'807 - 1},
        std::uint64_t{18'446'744'073'709'551'615U},
        -0.0,
        1.5e300,
        "",
        std::string("a\0b\xe2\x82\xac", 6),
        ordered_json::array(),
        ordered_json::object(),
        ordered_json::parse(R"({"z":{"y":[[],{},[null,{"":"x"}]]},"a":-1,"m":"é"})"),
    };
    for (const auto& value : values) {
        const JsonValue kept(value);
        EXPECT_EQ(kept.json().dump(), value.dump());
        // Equal dumps alone would miss a number that changes kind while printing the same, such as
        // 5 as a signed or an unsigned integer, so the type is compared as well.
        EXPECT_EQ(kept.json().type(), value.type()) << value.dump();
        // from_encoded must rebuild an equal value from encoded(), so the two form a round trip.
        EXPECT_EQ(JsonValue::from_encoded(kept.encoded()).json(), value);
    }
}

}  // namespace
