#pragma once

#include "quillet_client/json_record.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quillet_client::testing {

// The reader's message for `text`, or "<decoded>" when it reads.
template <class T>
std::string decode_failure(std::string_view text) {
    try {
        (void)decode_json<T>(text);
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "<decoded>";
}

// The same for a generic value.
template <class T>
std::string value_failure(const nlohmann::ordered_json& value) {
    try {
        (void)decode_json_value<T>(value);
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "<decoded>";
}

}  // namespace quillet_client::testing
