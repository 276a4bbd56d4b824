/*
 * Reads and writes tracker articles over the REST API. Listing builds a search text from an
 * optional project and query. It then either pages through every result or makes one request
 * capped at top. Writes check their arguments here and raise ApiError::invalid before any request
 * is sent, and create first looks up the project's id from its short name.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/support.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/api/paging.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::api {

namespace {

bool is_blank(std::string_view text) { return text::trim_white_space(text).empty(); }

std::string article_path(std::string_view article_id) {
    return fmt::format("/api/articles/{}?fields={}", path_segment(article_id), ARTICLE_FIELDS);
}

}  // namespace

// With no project the query passes as given, or as the empty text when absent. A project is
// wrapped in braces and the query is added only when it is not blank: project "APP" and query
// "#bug" give "project: {APP} #bug".
std::string article_query(const std::optional<std::string>& project, const std::optional<std::string>& query) {
    if (!project) {
        return query.value_or("");
    }
    if (query && !is_blank(*query)) {
        return fmt::format("project: {{{}}} {}", *project, *query);
    }
    return fmt::format("project: {{{}}}", *project);
}

std::vector<Article> list_articles(const Client& client, const std::optional<std::string>& project,
                                   const std::optional<std::string>& query, std::optional<std::uint32_t> top) {
    std::string path = fmt::format("/api/articles?fields={}", ARTICLE_LIST_FIELDS);
    // An empty search text adds no query parameter at all.
    if (const auto text = article_query(project, query); !text.empty()) {
        path += "&query=" + encode_component(text);
    }
    // Without top, read_all fetches every page; with it, one request asks for at most that many
    // articles.
    if (!top) {
        return read_all<Article>(client, path);
    }
    path += fmt::format("&$top={}", *top);
    return detail::get<std::vector<Article>>(client, path);
}

Article get_article(const Client& client, std::string_view article_id) {
    return detail::get<Article>(client, article_path(article_id));
}

Article update_article(const Client& client, std::string_view article_id, const std::optional<std::string>& summary,
                       const std::optional<std::string>& content) {
    if (!summary && !content) {
        raise(ApiError::invalid("nothing to update: pass at least one of summary, content"));
    }
    // Only the fields that were given go into the body; an absent summary or content is left out
    // of it.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (summary) {
        body["summary"] = *summary;
    }
    if (content) {
        body["content"] = *content;
    }
    return detail::via_client([&] { return client.post_json<Article>(article_path(article_id), body); });
}

Article create_article(const Client& client, std::string_view project, std::string_view summary,
                       std::string_view content, const std::optional<std::string>& parent) {
    if (is_blank(project)) {
        raise(ApiError::invalid("project short name is required"));
    }
    if (is_blank(summary)) {
        raise(ApiError::invalid("article summary is required"));
    }
    const auto project_id = resolve_project_id(client, project);
    nlohmann::ordered_json body = {
        {"project", {{"id", project_id}}},
        {"summary", summary},
        {"content", content},
    };
    // An empty parent id counts as none, so no parentArticle is sent.
    if (parent && !parent->empty()) {
        body["parentArticle"] = {{"id", *parent}};
    }
    return detail::via_client([&] {
        return client.post_json<Article>(fmt::format("/api/articles?fields={}", ARTICLE_FIELDS), body);
    });
}

void delete_article(const Client& client, std::string_view article_id) {
    detail::via_client([&] { client.delete_ignore("/api/articles/" + path_segment(article_id)); });
}

}  // namespace quillet_client::api
