#pragma once

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qlt::testing::demo {

using Json = nlohmann::ordered_json;

// The query parameters of a request target, decoded ('+' is a space, as in a form).
[[nodiscard]] std::map<std::string, std::string> query_parameters(std::string_view target);

// `value` cut to a `fields` projection ("a,b(c,d)"), as the tracker answers: only the named
// members that the entity has, each entity keeping its `$type`; an entity named without a
// sub-projection comes back as its `$type` alone. An empty projection leaves entities bare.
[[nodiscard]] Json project(const Json& value, std::string_view fields);

}  // namespace qlt::testing::demo
