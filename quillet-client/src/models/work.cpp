#include "models/work_fields.hpp"

namespace quillet_client {

using models::Activity;
using models::WorkDuration;
using models::WorkItem;
using models::WorkItemFull;

template std::vector<WorkItem> decode_json<std::vector<WorkItem>>(std::string_view);
template nlohmann::ordered_json to_json(const WorkItem&);
template nlohmann::ordered_json to_json(const std::vector<WorkItem>&);

template std::vector<WorkItemFull> decode_json<std::vector<WorkItemFull>>(std::string_view);
template nlohmann::ordered_json to_json(const WorkItemFull&);
template nlohmann::ordered_json to_json(const std::vector<WorkItemFull>&);

template nlohmann::ordered_json to_json(const WorkDuration&);

template std::vector<Activity> decode_json<std::vector<Activity>>(std::string_view);
template nlohmann::ordered_json to_json(const Activity&);
template nlohmann::ordered_json to_json(const std::vector<Activity>&);

}  // namespace quillet_client
