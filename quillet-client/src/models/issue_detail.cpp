#include "models/issue_detail_fields.hpp"

namespace quillet_client {

using models::Attachment;
using models::IssueComment;
using models::IssueInspect;
using models::IssueLink;
using models::IssueLinkType;

template std::vector<IssueLinkType> decode_json<std::vector<IssueLinkType>>(std::string_view);
template nlohmann::ordered_json to_json(const IssueLinkType&);

template std::vector<IssueLink> decode_json<std::vector<IssueLink>>(std::string_view);
template IssueLink decode_json_value<IssueLink>(const nlohmann::ordered_json&);
template nlohmann::ordered_json to_json(const IssueLink&);

template std::vector<Attachment> decode_json<std::vector<Attachment>>(std::string_view);
template nlohmann::ordered_json to_json(const Attachment&);
template nlohmann::ordered_json to_json(const std::vector<Attachment>&);

template std::vector<IssueComment> decode_json<std::vector<IssueComment>>(std::string_view);
template nlohmann::ordered_json to_json(const IssueComment&);

template nlohmann::ordered_json to_json(const IssueInspect&);

}  // namespace quillet_client
