#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace quillet_client {

// One generic JSON value held by a record, without making every user of the record
// include the JSON library. The value is kept in one compact buffer (json_value_encoding.hpp),
// which the library's own readers read in place; the generic value is built only when
// json() is asked for. A default or moved-from value is null and owns nothing.
class JsonValue {
public:
    JsonValue() noexcept = default;
    JsonValue(const nlohmann::ordered_json& value);  // NOLINT: implicit, like the value itself
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    // The value whose compact form is `encoded`.
    [[nodiscard]] static JsonValue from_encoded(std::string_view encoded);

    // The value as a generic one, built on first use and kept until the value changes.
    [[nodiscard]] const nlohmann::ordered_json& json() const;
    // The compact form.
    [[nodiscard]] std::string_view encoded() const noexcept;

    [[nodiscard]] bool operator==(const JsonValue& other) const;

private:
    struct Block;

    explicit JsonValue(Block* block) noexcept : block_(block) {}

    Block* block_ = nullptr;
};

}  // namespace quillet_client
