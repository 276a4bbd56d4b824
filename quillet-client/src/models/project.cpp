/*
 * Instantiates the codecs for projects, bundle values, version control servers and processors.
 */
#include "models/project_fields.hpp"

namespace quillet_client {

template struct Codec<models::Project>;
template struct Codec<models::BundleValue>;
template struct Codec<models::VcsServer>;
template struct Codec<models::VcsProcessor>;

}  // namespace quillet_client
