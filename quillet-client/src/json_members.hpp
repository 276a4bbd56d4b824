#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Reading members of raw JSON values whose shape is not guaranteed.
namespace quillet_client::json_members {

// The member `key` of an object; null when the value is no object or lacks it.
[[nodiscard]] inline const nlohmann::ordered_json* member(const nlohmann::ordered_json& value, const char* key) {
    if (!value.is_object()) {
        return nullptr;
    }
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

// The member `key` when it is a string; null otherwise.
[[nodiscard]] inline const std::string* string_member(const nlohmann::ordered_json& value, const char* key) {
    const auto* found = member(value, key);
    return found ? found->get_ptr<const std::string*>() : nullptr;
}

}  // namespace quillet_client::json_members
