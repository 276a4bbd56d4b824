#pragma once

// Reading the leaf types of records, and the value-shape words of reader messages.

#include "json_record/input.hpp"

#include "quillet_client/json_value.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet_client::json_record {

// "null", "integer `5`", "string \"abc\"", "map", ...; consumes the value.
[[nodiscard]] std::string describe(JsonInput& input);

// Fails with "invalid type: {what the value is}, expected {expected}".
[[noreturn]] void fail_type(JsonInput& input, std::string_view expected);

// An integer that an i64 holds; fails otherwise.
[[nodiscard]] std::int64_t to_i64(JsonInput& input, const Number& number);

template <class Input>
void read_into(Input& input, std::string& out) {
    if (input.kind() != Kind::string) {
        fail_type(input, "a string");
    }
    out = input.read_string();
}

template <class Input>
void read_into(Input& input, std::int64_t& out) {
    if (input.kind() != Kind::number) {
        fail_type(input, "i64");
    }
    out = to_i64(input, input.read_number());
}

template <class Input>
void read_into(Input& input, bool& out) {
    if (input.kind() != Kind::boolean) {
        fail_type(input, "a boolean");
    }
    out = input.read_boolean();
}

// Adds a member to a generic object: a repeated key keeps its first place and takes the last value.
void add_member(nlohmann::ordered_json::object_t& members, std::string&& key, nlohmann::ordered_json&& value);

// Any JSON value, kept unchanged; for a key that repeats inside it, the last value wins.
void read_into(JsonInput& input, nlohmann::ordered_json& out);
void read_into(JsonInput& input, JsonValue& out);

[[nodiscard]] nlohmann::ordered_json write_json(const std::string& value);
[[nodiscard]] nlohmann::ordered_json write_json(std::int64_t value);
[[nodiscard]] nlohmann::ordered_json write_json(bool value);
[[nodiscard]] nlohmann::ordered_json write_json(const nlohmann::ordered_json& value);
[[nodiscard]] nlohmann::ordered_json write_json(const JsonValue& value);

}  // namespace quillet_client::json_record
