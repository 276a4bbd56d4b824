/*
 * Instantiates the sprint and agile board codecs in this one translation unit.
 */
#include "models/agile_fields.hpp"

namespace quillet_client {

template struct Codec<models::Sprint>;
template struct Codec<models::SprintOnBoard>;
template struct Codec<models::AgileBoard>;

}  // namespace quillet_client
