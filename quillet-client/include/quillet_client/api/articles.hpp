#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

inline constexpr std::string_view ARTICLE_LIST_FIELDS =
    "id,idReadable,summary,updated,parentArticle(id,idReadable,summary),project(id,shortName,name)";

[[nodiscard]] Article get_article(const Client& client, std::string_view article_id);
// The article search text: "project: {P} " before a query that is not blank, the query
// unchanged alone, or empty.
[[nodiscard]] std::string article_query(const std::optional<std::string>& project,
                                        const std::optional<std::string>& query);
// Without `top`, every article, page by page; with it, one request with that `$top`.
[[nodiscard]] std::vector<Article> list_articles(const Client& client, const std::optional<std::string>& project,
                                                 const std::optional<std::string>& query,
                                                 std::optional<std::uint32_t> top);
// Invalid when neither value is given; sends the given ones.
[[nodiscard]] Article update_article(const Client& client, std::string_view article_id,
                                     const std::optional<std::string>& summary,
                                     const std::optional<std::string>& content);
// Invalid for a blank project or summary (nothing sent); the parent only when not empty.
[[nodiscard]] Article create_article(const Client& client, std::string_view project, std::string_view summary,
                                     std::string_view content, const std::optional<std::string>& parent);
void delete_article(const Client& client, std::string_view article_id);

}  // namespace quillet_client::api
