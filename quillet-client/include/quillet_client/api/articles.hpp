#pragma once

#include <string_view>

#include "quillet_client/api_error.hpp"

namespace quillet_client {
class Client;
}

namespace quillet_client::models {
struct Article;
}

// Knowledge Base articles. Failures throw ApiError.
namespace quillet_client::api {

using models::Article;

inline constexpr std::string_view ARTICLE_FIELDS =
    "id,idReadable,summary,content,updated,created,hasChildren,parentArticle(id,idReadable,summary),"
    "project(id,shortName,name),tags(id,name),visibility,reporter(login,fullName)";

[[nodiscard]] Article get_article(const Client& client, std::string_view article_id);

}  // namespace quillet_client::api
