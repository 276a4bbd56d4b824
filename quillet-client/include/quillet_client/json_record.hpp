#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quillet_client {

// A reply (or a generic JSON value) that does not have the shape of the requested record.
// Read from text, the message ends with "at line {} column {}" in that text.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every way one record type is read and written: one value, a list of them or an optional
// one; from reply text or from a parsed generic value; to JSON. Defined beside the field
// tables and instantiated once per record; callers use the function templates below.
template <class Record>
struct Codec {
    [[nodiscard]] static Record read(std::string_view text);
    [[nodiscard]] static std::vector<Record> read_list(std::string_view text);
    [[nodiscard]] static std::optional<Record> read_optional(std::string_view text);
    [[nodiscard]] static Record read_value(const nlohmann::ordered_json& value);
    [[nodiscard]] static std::vector<Record> read_list_value(const nlohmann::ordered_json& value);
    [[nodiscard]] static std::optional<Record> read_optional_value(const nlohmann::ordered_json& value);
    [[nodiscard]] static nlohmann::ordered_json write(const Record& value);
    [[nodiscard]] static nlohmann::ordered_json write_list(const std::vector<Record>& values);
    [[nodiscard]] static nlohmann::ordered_json write_optional(const std::optional<Record>& value);
};

namespace json_record {

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

template <class T>
inline constexpr bool is_list_v = false;
template <class T>
inline constexpr bool is_list_v<std::vector<T>> = true;

}  // namespace json_record

// Reads exactly one JSON value (surrounding whitespace allowed) into T.
// T is a tracker record, a list of records, or nlohmann::ordered_json / a list of them.
// Throws DecodeError.
template <class T>
[[nodiscard]] T decode_json(std::string_view text) {
    if constexpr (json_record::is_list_v<T>) {
        return Codec<typename T::value_type>::read_list(text);
    } else if constexpr (json_record::is_optional_v<T>) {
        return Codec<typename T::value_type>::read_optional(text);
    } else {
        return Codec<T>::read(text);
    }
}

// Reads T from an already parsed generic value, by the same rules; errors carry no position.
// Throws DecodeError.
template <class T>
[[nodiscard]] T decode_json_value(const nlohmann::ordered_json& value) {
    if constexpr (json_record::is_list_v<T>) {
        return Codec<typename T::value_type>::read_list_value(value);
    } else if constexpr (json_record::is_optional_v<T>) {
        return Codec<typename T::value_type>::read_optional_value(value);
    } else {
        return Codec<T>::read_value(value);
    }
}

// The JSON form of T, an nlohmann::ordered_json: an object per record, keys in declared
// order. (Deduced, so that this header needs only the JSON library's declarations.)
template <class T>
[[nodiscard]] auto to_json(const T& value) {
    if constexpr (json_record::is_list_v<T>) {
        return Codec<typename T::value_type>::write_list(value);
    } else if constexpr (json_record::is_optional_v<T>) {
        return Codec<typename T::value_type>::write_optional(value);
    } else {
        return Codec<T>::write(value);
    }
}

extern template struct Codec<nlohmann::ordered_json>;

}  // namespace quillet_client
