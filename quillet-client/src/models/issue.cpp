/*
 * Instantiates the codecs for issues, custom fields, users and authors from issue_fields.hpp.
 */
#include "models/issue_fields.hpp"

namespace quillet_client {

template struct Codec<models::Issue>;
template struct Codec<models::CustomField>;
template struct Codec<models::User>;
template struct Codec<models::Author>;

}  // namespace quillet_client
