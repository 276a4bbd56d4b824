/*
 * Supplies the non-record side of the reader and writer: scalar and generic reads, type-error
 * messages, and the default skip, read_json and read_encoded of JsonInput, each built only on kind
 * and the read calls so that any input inherits them. Generic arrays and objects are read
 * recursively, gathered in thread buffers and then placed once; a JsonValue is read by encoding
 * into a thread-local buffer. The write_json overloads here end the recursion begun by the record
 * and list writers.
 */
#include "json_record/scalars.hpp"

#include "json_value_encoding.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace quillet_client::json_record {

namespace {

// Signed and unsigned integers print alike, as "integer `12`", while 1.5 becomes "floating point
// `1.5`".
[[nodiscard]] std::string describe_number(const Number& number) {
    if (number.type == Number::Type::floating_point) {
        return fmt::format("floating point `{}`", number.text);
    }
    return fmt::format("integer `{}`", number.text);
}

using Json = nlohmann::ordered_json;

void read_array(JsonInput& input, Json& out) {
    Gathered<Json> gathered;
    input.read_elements([&](JsonInput& element) {
        Json value;
        read_into(element, value);
        gathered.push(std::move(value));
    });
    const auto values = gathered.values();
    out = Json::array_t(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

void read_object(JsonInput& input, Json& out) {
    // Members are gathered first so the object is reserved once, then added through add_member,
    // which settles duplicate keys.
    Gathered<std::pair<std::string, Json>> gathered;
    input.read_members([&](std::string_view key, JsonInput& value) {
        std::pair<std::string, Json> member(key, Json());
        read_into(value, member.second);
        gathered.push(std::move(member));
    });
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    members.reserve(gathered.values().size());
    for (auto& [key, value] : gathered.values()) {
        add_member(members, std::move(key), std::move(value));
    }
}

}  // namespace

// Linear search per key: a repeated key keeps its first position but takes the later value, so
// {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}.
void add_member(Json::object_t& members, std::string&& key, Json&& value) {
    const auto same =
        std::find_if(members.begin(), members.end(), [&key](const auto& member) { return member.first == key; });
    if (same == members.end()) {
        members.emplace_back(std::move(key), std::move(value));
    } else {
        same->second = std::move(value);
    }
}

// Consumes a scalar to print it but leaves an array or object unread; strings are dumped as JSON,
// so quotes and escapes show.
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
        return fmt::format("string {}", nlohmann::ordered_json(std::string(input.read_string())).dump());
    case Kind::array:
        return "sequence";
    case Kind::object:
        return "map";
    }
    // Reached only for a value outside the enum.
    return "value";
}

void fail_type(JsonInput& input, std::string_view expected) {
    // Described before failing, giving messages such as "invalid type: null, expected a sequence".
    const std::string found = describe(input);
    input.fail(fmt::format("invalid type: {}, expected {}", found, expected));
}

void JsonInput::skip() {
    JsonInput& input = *this;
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
        // Containers recurse element by element, consuming every element and member as the sinks
        // require.
        input.read_elements([](JsonInput& element) { element.skip(); });
        return;
    case Kind::object:
        input.read_members([](std::string_view, JsonInput& value) { value.skip(); });
        return;
    }
}

// Signed values pass as they are; an unsigned value above the i64 maximum, such as
// 9223372036854775808, fails, and any floating point, even 1.0, fails as a type error.
std::int64_t to_i64(JsonInput& input, const Number& number) {
    switch (number.type) {
    case Number::Type::signed_integer:
        return number.signed_value;
    case Number::Type::unsigned_integer:
        if (number.unsigned_value >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            input.fail(fmt::format("invalid value: integer `{}`, expected i64", number.text));
        }
        return static_cast<std::int64_t>(number.unsigned_value);
    case Number::Type::floating_point:
        break;
    }
    input.fail(fmt::format("invalid type: floating point `{}`, expected i64", number.text));
}

void read_into(JsonInput& input, nlohmann::ordered_json& out) { input.read_json(out); }

void JsonInput::read_json(nlohmann::ordered_json& out) {
    JsonInput& input = *this;
    switch (input.kind()) {
    case Kind::null:
        input.read_null();
        out = nullptr;
        return;
    case Kind::boolean:
        out = input.read_boolean();
        return;
    case Kind::number: {
        // Each number keeps its type in the generic value, so an unsigned integer stays unsigned.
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
        out = std::string(input.read_string());
        return;
    case Kind::array:
        read_array(input, out);
        return;
    case Kind::object:
        read_object(input, out);
        return;
    }
}

// Builds the generic value first and encodes it; inputs that can encode directly override this.
void JsonInput::read_encoded(json_encoding::Writer& out) {
    Json value;
    read_json(value);
    json_encoding::write(out, value);
}

void read_into(JsonInput& input, JsonValue& out) {
    // One buffer per thread, shared by every JsonValue read on that thread.
    thread_local std::string buffer;
    json_encoding::Writer writer(buffer);
    input.read_encoded(writer);
    out = JsonValue::from_encoded(writer.bytes());
}

nlohmann::ordered_json write_json(const std::string& value) { return value; }
nlohmann::ordered_json write_json(std::int64_t value) { return value; }
nlohmann::ordered_json write_json(bool value) { return value; }
nlohmann::ordered_json write_json(const nlohmann::ordered_json& value) { return value; }
// A JsonValue is written by viewing its encoded form as generic JSON.
nlohmann::ordered_json write_json(const JsonValue& value) { return json_encoding::view(value).json(); }

}  // namespace quillet_client::json_record
