#include "json_record/scalars.hpp"

#include <fmt/format.h>

#include <limits>

namespace quillet_client::json_record {

namespace {

[[nodiscard]] std::string describe_number(const Number& number) {
    if (number.type == Number::Type::floating_point) {
        return fmt::format("floating point `{}`", number.text);
    }
    return fmt::format("integer `{}`", number.text);
}

}  // namespace

std::string describe(JsonInput& input) {
    switch (input.kind()) {
    case Kind::null:
        input.read_null();
        return "null";
    case Kind::boolean:
        return fmt::format("boolean `{}`", input.read_boolean());
    case Kind::number:
        return describe_number(input.read_number());
    case Kind::string:
        return fmt::format("string {}", nlohmann::ordered_json(input.read_string()).dump());
    case Kind::array:
        return "sequence";
    case Kind::object:
        return "map";
    }
    return "value";
}

void fail_type(JsonInput& input, std::string_view expected) {
    const std::string found = describe(input);
    input.fail(fmt::format("invalid type: {}, expected {}", found, expected));
}

void skip(JsonInput& input) {
    switch (input.kind()) {
    case Kind::null:
        input.read_null();
        return;
    case Kind::boolean:
        (void)input.read_boolean();
        return;
    case Kind::number:
        (void)input.read_number();
        return;
    case Kind::string:
        (void)input.read_string();
        return;
    case Kind::array:
        input.read_elements([](JsonInput& element) { skip(element); });
        return;
    case Kind::object:
        input.read_members([](std::string_view, JsonInput& value) { skip(value); });
        return;
    }
}

void read_into(JsonInput& input, std::string& out) {
    if (input.kind() != Kind::string) {
        fail_type(input, "a string");
    }
    out = input.read_string();
}

void read_into(JsonInput& input, std::int64_t& out) {
    if (input.kind() != Kind::number) {
        fail_type(input, "i64");
    }
    const Number number = input.read_number();
    switch (number.type) {
    case Number::Type::signed_integer:
        out = number.signed_value;
        return;
    case Number::Type::unsigned_integer:
        if (number.unsigned_value >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            input.fail(fmt::format("invalid value: integer `{}`, expected i64", number.text));
        }
        out = static_cast<std::int64_t>(number.unsigned_value);
        return;
    case Number::Type::floating_point:
        input.fail(fmt::format("invalid type: floating point `{}`, expected i64", number.text));
    }
}

void read_into(JsonInput& input, bool& out) {
    if (input.kind() != Kind::boolean) {
        fail_type(input, "a boolean");
    }
    out = input.read_boolean();
}

void read_into(JsonInput& input, nlohmann::ordered_json& out) {
    switch (input.kind()) {
    case Kind::null:
        input.read_null();
        out = nullptr;
        return;
    case Kind::boolean:
        out = input.read_boolean();
        return;
    case Kind::number: {
        const Number number = input.read_number();
        switch (number.type) {
        case Number::Type::signed_integer:
            out = number.signed_value;
            return;
        case Number::Type::unsigned_integer:
            out = number.unsigned_value;
            return;
        case Number::Type::floating_point:
            out = number.floating_value;
            return;
        }
        return;
    }
    case Kind::string:
        out = input.read_string();
        return;
    case Kind::array:
        out = nlohmann::ordered_json::array();
        input.read_elements([&](JsonInput& element) { read_into(element, out.emplace_back()); });
        return;
    case Kind::object:
        out = nlohmann::ordered_json::object();
        input.read_members([&](std::string_view key, JsonInput& value) {
            read_into(value, out[std::string(key)]);
        });
        return;
    }
}

nlohmann::ordered_json write_json(const std::string& value) { return value; }
nlohmann::ordered_json write_json(std::int64_t value) { return value; }
nlohmann::ordered_json write_json(bool value) { return value; }
nlohmann::ordered_json write_json(const nlohmann::ordered_json& value) { return value; }

}  // namespace quillet_client::json_record
