/*
 * Instantiates every Codec entry point once for generic ordered JSON values.
 */
#include "json_record/record.hpp"

namespace quillet_client {

template struct Codec<nlohmann::ordered_json>;

}  // namespace quillet_client
