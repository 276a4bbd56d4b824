#include "models/timeline_fields.hpp"

namespace quillet_client {

template nlohmann::ordered_json to_json(const models::Timeline&);
template nlohmann::ordered_json to_json(const models::TimelineEntry&);

}  // namespace quillet_client
