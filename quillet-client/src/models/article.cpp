/*
 * Instantiates the article codec from the field lists in article_fields.hpp.
 */
#include "models/article_fields.hpp"

namespace quillet_client {

template struct Codec<models::Article>;

}  // namespace quillet_client
