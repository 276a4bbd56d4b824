#pragma once

#include <nlohmann/json_fwd.hpp>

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

// Reads exactly one JSON value (surrounding whitespace allowed) into T.
// T is a tracker record, a list of records, or nlohmann::ordered_json / a list of them.
// Throws DecodeError.
template <class T>
[[nodiscard]] T decode_json(std::string_view text);

// Reads T from an already parsed generic value, by the same rules; errors carry no position.
// Throws DecodeError.
template <class T>
[[nodiscard]] T decode_json_value(const nlohmann::ordered_json& value);

// The JSON form of T: an object per record, keys in declared order.
template <class T>
[[nodiscard]] nlohmann::ordered_json to_json(const T& value);

}  // namespace quillet_client

namespace quillet_client {
extern template nlohmann::ordered_json decode_json<nlohmann::ordered_json>(std::string_view);
extern template std::vector<nlohmann::ordered_json>
decode_json<std::vector<nlohmann::ordered_json>>(std::string_view);
}  // namespace quillet_client
