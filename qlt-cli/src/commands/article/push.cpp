/*
 * Sends a locally edited article file back to the tracker. The file is read and its front matter
 * parsed, and the checks that need no request run first. Under --dry-run only the planned action
 * is reported. Otherwise the remote copy is fetched to refuse a stale push, and the update is
 * skipped when both the body digest and the summary match. After the update, the reply's id is
 * checked before the file is rewritten with front matter built from the reply and the same body.
 * The report carries a status line and a JSON envelope made from the reply.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/article/article.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/article_file.hpp"
#include "quillet_client/digest.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article::push {

namespace {

namespace article_file = quillet_client::article_file;
using quillet_client::Error;
using quillet_client::with_context;

// The checks that need no request; they hold under --dry-run too.
void check_pushable(const article_file::ArticleFrontmatter& frontmatter) {
    // An empty id means there is no existing article to update. The check runs before any request,
    // so --dry-run reports it too.
    if (frontmatter.id.empty()) {
        throw Error(
            "frontmatter is missing `id:`; cannot push without an article id. Use `qlt article create` for new "
            "articles.");
    }
    // Pushing an empty summary would erase the article's title on the tracker.
    if (quillet_client::text::trim_white_space(frontmatter.summary).empty()) {
        throw Error("frontmatter has an empty `summary:`; cannot push an article without a title");
    }
}

// A reply that names no article, or another one, would give the file a front matter that is
// not the pushed article's.
void check_identity(const std::string& pushed_id, const quillet_client::models::Article& reply,
                    const std::string& file) {
    // The reply must carry the id that was sent; an empty reply id is named as "no article id" in
    // the message. It is thrown before the rewrite, so the local file keeps its old front matter.
    if (reply.id != pushed_id) {
        throw Error(fmt::format("the tracker answered the update of article {} with {}; {} was left as it is (front "
                                "matter not updated)",
                                pushed_id, reply.id.empty() ? "no article id" : "article " + reply.id, file));
    }
}

// Built from the tracker's reply rather than the local front matter, with the local file path
// added, so --json shows what the tracker now holds.
nlohmann::ordered_json envelope(const quillet_client::models::Article& article, const std::string& file) {
    return action_envelope("article_push", {
                                               {"id", article.id},
                                               {"id_readable", article.idReadable},
                                               {"summary", article.summary},
                                               {"updated", article.updated},
                                               {"file", file},
                                           });
}

}  // namespace

void run(const quillet_config::Config& config, const cli::ArticlePushArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto file = args.file.string();
    const LocalFile local_file(args.file);
    const auto local = with_context(fmt::format("parse frontmatter in {}", file),
                                    [&] { return article_file::read(local_file.text()); });
    const auto& frontmatter = local.frontmatter;
    check_pushable(frontmatter);
    // The digest kept in the front matter is compared with the body as read now. Equal values mean
    // the body was not edited since the front matter was written.
    const bool unchanged = quillet_client::sha256_hex(local.body) == frontmatter.content_sha256;
    if (runtime::is_dry_run()) {
        const auto line = unchanged
                              ? fmt::format("body unchanged for {} ({}); would skip POST", frontmatter.id, file)
                              : fmt::format("would POST /api/articles/{} with updated content from {}",
                                            frontmatter.id, file);
        report(context.io, dry_run_line(line));
        return;
    }
    // The fetch happens even with --ignore-stale, which only skips the refusal. A remote updated
    // value greater than the file's means the article changed on the tracker after this snapshot.
    const auto remote = with_context(fmt::format("fetch remote article {} for stale check", frontmatter.id), [&] {
        return quillet_client::api::get_article(client, frontmatter.id);
    });
    if (remote.updated > frontmatter.updated && !args.ignore_stale) {
        throw Error(fmt::format(
            "remote article {} was updated after local snapshot (remote: {}, local: {}); pass --ignore-stale to "
            "push anyway",
            frontmatter.id, remote.updated, frontmatter.updated));
    }
    // Both must match to skip. For example, an unchanged body with an edited summary still sends
    // the update.
    if (unchanged && frontmatter.summary == remote.summary) {
        report(context.io, status_line(fmt::format("No changes to push for {} ({}).", frontmatter.id, file)));
        return;
    }
    const auto updated = with_context(fmt::format("update article {}", frontmatter.id), [&] {
        return quillet_client::api::update_article(client, frontmatter.id, frontmatter.summary, local.body);
    });
    check_identity(frontmatter.id, updated, file);
    // The body is written back exactly as read; only the front matter is rebuilt, from the reply,
    // so it reflects the article the tracker just stored.
    local_file.rewrite(article_file::write(article_file::ArticleFrontmatter::from_article(updated), local.body));
    report(context.io,
           status_line(fmt::format("Pushed {} ({} bytes) to {}.", file, local.body.size(),
                                   quillet_client::text::sanitize(updated.idReadable)),
                       args.json),
           envelope(updated, file));
}

}  // namespace qlt::commands::article::push
