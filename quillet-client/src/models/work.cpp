/*
 * Instantiates the codec once here for the work-item, work-duration and activity records.
 */
#include "models/work_fields.hpp"

namespace quillet_client {

template struct Codec<models::WorkItem>;
template struct Codec<models::WorkItemFull>;
template struct Codec<models::WorkDuration>;
template struct Codec<models::Activity>;

}  // namespace quillet_client
