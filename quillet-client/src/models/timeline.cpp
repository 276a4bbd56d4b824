/*
 * Instantiates the codecs for timelines and their entries.
 */
#include "models/timeline_fields.hpp"

namespace quillet_client {

template struct Codec<models::Timeline>;
template struct Codec<models::TimelineEntry>;

}  // namespace quillet_client
