#pragma once

#include "quillet_client/json_record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// One sprint of an agile board.
struct Sprint {
    std::string id;
    std::string name;
    bool isCurrent = false;
    std::optional<std::int64_t> start;   // epoch milliseconds
    std::optional<std::int64_t> finish;  // epoch milliseconds
    bool archived = false;

    bool operator==(const Sprint&) const = default;
};

// One agile board.
struct AgileBoard {
    std::string id;
    std::string name;

    bool operator==(const AgileBoard&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template models::Sprint decode_json<models::Sprint>(std::string_view);
extern template std::vector<models::Sprint> decode_json<std::vector<models::Sprint>>(
    std::string_view);
extern template models::Sprint decode_json_value<models::Sprint>(const nlohmann::ordered_json&);
extern template std::vector<models::Sprint> decode_json_value<std::vector<models::Sprint>>(
    const nlohmann::ordered_json&);
extern template nlohmann::ordered_json to_json(const models::Sprint&);
extern template nlohmann::ordered_json to_json(const std::vector<models::Sprint>&);

extern template models::AgileBoard decode_json<models::AgileBoard>(std::string_view);
extern template std::vector<models::AgileBoard> decode_json<std::vector<models::AgileBoard>>(
    std::string_view);
extern template nlohmann::ordered_json to_json(const models::AgileBoard&);
extern template nlohmann::ordered_json to_json(const std::vector<models::AgileBoard>&);
}  // namespace quillet_client
