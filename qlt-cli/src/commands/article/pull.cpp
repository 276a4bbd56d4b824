#include <system_error>

#include <fmt/format.h>

#include "commands/article/article.hpp"
#include "commands/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/article_file.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article::pull {

namespace {

using quillet_client::article_file::ArticleFrontmatter;

bool path_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error) && !error;
}

}  // namespace

std::filesystem::path default_out_path(const quillet_client::models::Article& article) {
    const auto& id = display_id(article);
    if (id.find('/') != std::string::npos || id.find('\0') != std::string::npos) {
        throw quillet_client::Error(
            fmt::format("article id '{}' cannot be used as a file name; pass --out <FILE>",
                        quillet_client::text::sanitize(id)));
    }
    return id + ".md";
}

void run(const quillet_config::Config& config, const cli::ArticlePullArgs& args, const Context& context) {
    const auto client = config.client();
    const auto article = quillet_client::with_context(fmt::format("fetch article {}", args.article_id), [&] {
        return quillet_client::api::get_article(client, args.article_id);
    });
    const auto path = args.out ? *args.out : default_out_path(article);
    const auto shown_id = quillet_client::text::sanitize(display_id(article));
    // The default file name is made from the tracker's id.
    const auto shown_path = quillet_client::text::sanitize(path.string());
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would write article {} to {}", shown_id, shown_path)));
        return;
    }
    if (!args.overwrite && path_exists(path)) {
        throw quillet_client::Error(fmt::format("{} already exists; pass --overwrite to replace it", path.string()));
    }
    const auto text =
        quillet_client::article_file::write(ArticleFrontmatter::from_article(article), article.content);
    quillet_client::with_context(fmt::format("write {}", path.string()), [&] { save_file(path, text); });
    report(context.io, status_line(fmt::format("Pulled article {} to {}", shown_id, shown_path)));
}

}  // namespace qlt::commands::article::pull
