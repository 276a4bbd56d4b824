#include "json_record/record.hpp"

namespace quillet_client {

using nlohmann::ordered_json;

template ordered_json decode_json<ordered_json>(std::string_view);
template std::vector<ordered_json> decode_json<std::vector<ordered_json>>(std::string_view);

}  // namespace quillet_client
