#pragma once

#include "quillet_client/json_record.hpp"
#include "quillet_client/json_value.hpp"
#include "quillet_client/models/issue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

// The parent article named inside an article.
struct ArticleRef {
    std::string id;
    std::string idReadable;
    std::string summary;

    bool operator==(const ArticleRef&) const = default;
};

struct ArticleTag {
    std::string id;
    std::string name;

    bool operator==(const ArticleTag&) const = default;
};

// The project named inside an article.
struct ArticleProjectRef {
    std::string id;
    std::string shortName;
    std::string name;

    bool operator==(const ArticleProjectRef&) const = default;
};

// One Knowledge Base article; `content` is its Markdown body.
struct Article {
    std::string id;
    std::string idReadable;
    std::string summary;
    std::string content;
    std::int64_t updated = 0;  // epoch milliseconds
    std::int64_t created = 0;  // epoch milliseconds
    bool hasChildren = false;
    std::optional<ArticleRef> parentArticle;
    std::optional<ArticleProjectRef> project;
    std::vector<ArticleTag> tags;
    std::optional<JsonValue> visibility;  // held unchanged, never interpreted
    std::optional<Author> reporter;

    bool operator==(const Article&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::Article>;
}  // namespace quillet_client
