#include "models/agile_fields.hpp"

namespace quillet_client {

using models::AgileBoard;
using models::Sprint;

template Sprint decode_json<Sprint>(std::string_view);
template std::vector<Sprint> decode_json<std::vector<Sprint>>(std::string_view);
template Sprint decode_json_value<Sprint>(const nlohmann::ordered_json&);
template std::vector<Sprint> decode_json_value<std::vector<Sprint>>(const nlohmann::ordered_json&);
template nlohmann::ordered_json to_json(const Sprint&);
template nlohmann::ordered_json to_json(const std::vector<Sprint>&);

template AgileBoard decode_json<AgileBoard>(std::string_view);
template std::vector<AgileBoard> decode_json<std::vector<AgileBoard>>(std::string_view);
template nlohmann::ordered_json to_json(const AgileBoard&);
template nlohmann::ordered_json to_json(const std::vector<AgileBoard>&);

}  // namespace quillet_client
