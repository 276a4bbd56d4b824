/*
 * Lists articles, filtered by project and query and limited to `top` results. It prints them as
 * JSON, as a "No articles." line, or as a table with one row per article.
 */
#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/article/article.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/output.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article::list {

namespace {

using quillet_client::models::Article;

void print_table(Io& io, const std::vector<Article>& articles) {
    presentation::Table table({"ID", "SUMMARY", "PROJECT", "PARENT", "UPDATED"});
    for (const auto& article : articles) {
        const auto& parent = article.parentArticle;
        // A missing project or parent leaves its cell empty. A parent shows its readable id, or
        // its internal id when there is none.
        table.add_row({
            display_id(article),
            article.summary,
            article.project ? article.project->shortName : "",
            parent ? (parent->idReadable.empty() ? parent->id : parent->idReadable) : "",
            quillet_client::output::format_millis(article.updated),
        });
    }
    presentation::print_table(io, table);
}

}  // namespace

void run(const quillet_config::Config& config, const cli::ArticleListArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The filters are passed through unchanged; a failure carries the context "list articles".
    const auto articles = quillet_client::with_context("list articles", [&] {
        return quillet_client::api::list_articles(client, args.project, args.query, args.top);
    });
    // JSON is printed even for an empty result, so scripts always get a document.
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(articles));
    } else if (articles.empty()) {
        context.io.out() << "No articles.\n";
    } else {
        print_table(context.io, articles);
    }
}

}  // namespace qlt::commands::article::list
