/*
 * Deletes one article by id after asking for confirmation. A dry run only reports the request it
 * would make, with no prompt and no deletion.
 */
#include <fmt/format.h>

#include "commands/article/article.hpp"
#include "commands/toolkit/confirm.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article::remove {

void run(const quillet_config::Config& config, const cli::ArticleDeleteArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The dry run is checked before the prompt, so a dry run never asks a question.
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would DELETE /api/articles/{}", args.article_id)));
        return;
    }
    const auto question = fmt::format("Delete article {}? [y/N] ", args.article_id);
    // With `--yes` the prompt is skipped. Declining prints an aborted line and sends no request.
    if (!confirm(context.io, question, args.yes ? Confirm::skip : Confirm::ask)) {
        report(context.io, aborted_line());
        return;
    }
    // A failure carries the article id as context; the success line follows only when no exception
    // was thrown.
    quillet_client::with_context(fmt::format("delete article {}", args.article_id),
                                 [&] { quillet_client::api::delete_article(client, args.article_id); });
    report(context.io, status_line(fmt::format("Deleted article {}.", args.article_id)));
}

}  // namespace qlt::commands::article::remove
