#include "models/article_fields.hpp"

namespace quillet_client {

using models::Article;

template Article decode_json<Article>(std::string_view);
template std::vector<Article> decode_json<std::vector<Article>>(std::string_view);
template nlohmann::ordered_json to_json(const Article&);
template nlohmann::ordered_json to_json(const std::vector<Article>&);

}  // namespace quillet_client
