/*
 * Instantiates the codecs for link types, links, attachments, comments and the combined issue
 * inspection record.
 */
#include "models/issue_detail_fields.hpp"

namespace quillet_client {

template struct Codec<models::IssueLinkType>;
template struct Codec<models::IssueLink>;
template struct Codec<models::Attachment>;
template struct Codec<models::IssueComment>;
template struct Codec<models::IssueInspect>;

}  // namespace quillet_client
