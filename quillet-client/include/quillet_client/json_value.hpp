#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>

namespace quillet_client {

// One generic JSON value held by a record, without making every user of the record
// include the JSON library: the value lives in place, in storage sized for it, and only
// json_value.cpp sees its definition. A default or moved-from value is null.
class JsonValue {
public:
    JsonValue() noexcept;
    JsonValue(const nlohmann::ordered_json& value);       // NOLINT: implicit, like the value itself
    JsonValue(nlohmann::ordered_json&& value) noexcept;   // NOLINT: implicit, like the value itself
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    [[nodiscard]] const nlohmann::ordered_json& json() const noexcept;
    [[nodiscard]] nlohmann::ordered_json& json() noexcept;

    [[nodiscard]] bool operator==(const JsonValue& other) const noexcept;

private:
    // The size and alignment of nlohmann::ordered_json; json_value.cpp checks both.
    static constexpr std::size_t storage_size = 16;
    static constexpr std::size_t storage_alignment = 8;

    alignas(storage_alignment) std::byte storage_[storage_size];
};

}  // namespace quillet_client
