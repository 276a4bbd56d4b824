#include <fmt/format.h>

#include "api/support.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/models/article.hpp"

namespace quillet_client::api {

Article get_article(const Client& client, std::string_view article_id) {
    return detail::get<Article>(
        client, fmt::format("/api/articles/{}?fields={}", encode_component(article_id), ARTICLE_FIELDS));
}

}  // namespace quillet_client::api
