/*
 * Field lists for articles and the records nested in them: a reference to another article, tags
 * and a project reference. Every key of those three small records is marked null_as_empty, and
 * Article uses the same helper for its strings and for its tag list. Its timestamps and
 * hasChildren use defaulted, while the parent, project, visibility and reporter are optional.
 */
#pragma once

#include "json_record/record.hpp"
#include "models/issue_fields.hpp"
#include "quillet_client/models/article.hpp"

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::ArticleRef> {
    using R = models::ArticleRef;
    static constexpr std::string_view name = "ArticleRef";
    // ArticleRef carries the same first three keys as Article, so a parent article is read with
    // only those.
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
        null_as_empty("idReadable", &R::idReadable),
        null_as_empty("summary", &R::summary),
    };
};

template <>
struct RecordTraits<models::ArticleTag> {
    using R = models::ArticleTag;
    static constexpr std::string_view name = "ArticleTag";
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
        null_as_empty("name", &R::name),
    };
};

template <>
struct RecordTraits<models::ArticleProjectRef> {
    using R = models::ArticleProjectRef;
    static constexpr std::string_view name = "ArticleProjectRef";
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
        null_as_empty("shortName", &R::shortName),
        null_as_empty("name", &R::name),
    };
};

template <>
struct RecordTraits<models::Article> {
    using R = models::Article;
    static constexpr std::string_view name = "Article";
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
        null_as_empty("idReadable", &R::idReadable),
        null_as_empty("summary", &R::summary),
        null_as_empty("content", &R::content),
        defaulted("updated", &R::updated),
        defaulted("created", &R::created),
        defaulted("hasChildren", &R::hasChildren),
        optional("parentArticle", &R::parentArticle),
        optional("project", &R::project),
        null_as_empty("tags", &R::tags),
        optional("visibility", &R::visibility),
        optional("reporter", &R::reporter),
    };
};

}  // namespace quillet_client::json_record
