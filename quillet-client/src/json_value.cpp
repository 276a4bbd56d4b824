#include "quillet_client/json_value.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <new>
#include <utility>

namespace quillet_client {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

static_assert(sizeof(Json) == sizeof(JsonValue), "JsonValue's storage must fit the JSON value exactly");
static_assert(alignof(Json) <= alignof(JsonValue), "JsonValue's storage must be aligned for the JSON value");

JsonValue::JsonValue() noexcept { ::new (static_cast<void*>(storage_)) Json(); }

JsonValue::JsonValue(const Json& value) { ::new (static_cast<void*>(storage_)) Json(value); }

JsonValue::JsonValue(Json&& value) noexcept { ::new (static_cast<void*>(storage_)) Json(std::move(value)); }

JsonValue::JsonValue(const JsonValue& other) : JsonValue(other.json()) {}

JsonValue::JsonValue(JsonValue&& other) noexcept : JsonValue(std::move(other.json())) {}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    json() = other.json();
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    json() = std::move(other.json());
    return *this;
}

JsonValue::~JsonValue() { std::destroy_at(&json()); }

const Json& JsonValue::json() const noexcept { return *std::launder(reinterpret_cast<const Json*>(storage_)); }

Json& JsonValue::json() noexcept { return *std::launder(reinterpret_cast<Json*>(storage_)); }

bool JsonValue::operator==(const JsonValue& other) const noexcept { return json() == other.json(); }

}  // namespace quillet_client
