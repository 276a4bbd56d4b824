#pragma once

#include "json_record/input.hpp"

#include <simdjson.h>

#include <string_view>

namespace quillet_client::json_record {

// Parses `padded_text` whole (SIMDJSON_PADDING readable bytes must follow it) and hands the
// value to `read`, whose failures carry no position. False when the text does not parse or
// `read` throws DecodeError: the caller then reads the text again with positions.
[[nodiscard]] bool read_parsed(simdjson::dom::parser& parser, std::string_view padded_text, RootReader read);

}  // namespace quillet_client::json_record
