#include "models/project_fields.hpp"

namespace quillet_client {

using models::BundleValue;
using models::Project;
using models::VcsProcessor;
using models::VcsServer;

template Project decode_json<Project>(std::string_view);
template std::vector<Project> decode_json<std::vector<Project>>(std::string_view);
template nlohmann::ordered_json to_json(const Project&);
template nlohmann::ordered_json to_json(const std::vector<Project>&);

template BundleValue decode_json_value<BundleValue>(const nlohmann::ordered_json&);
template nlohmann::ordered_json to_json(const BundleValue&);
template nlohmann::ordered_json to_json(const std::vector<BundleValue>&);

template std::vector<VcsServer> decode_json<std::vector<VcsServer>>(std::string_view);

template nlohmann::ordered_json to_json(const VcsProcessor&);
template nlohmann::ordered_json to_json(const std::vector<VcsProcessor>&);

}  // namespace quillet_client
