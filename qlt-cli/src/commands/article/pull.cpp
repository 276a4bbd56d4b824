#include <unistd.h>

#include <fmt/format.h>

#include <string_view>

#include "commands/article/article.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/article_file.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article::pull {

namespace {

namespace files = quillet_client::files;
using quillet_client::article_file::ArticleFrontmatter;

// The default name comes from the tracker's id: a link there is never followed.
files::Links links_for(const cli::ArticlePullArgs& args) { return args.out ? files::Links::follow : files::Links::refuse; }

// Checked before anything is written. A link at the default name is named as such before the
// existence test. An --out naming a descriptor (/dev/stdout) is written through it, where the
// user's redirection points: nothing is replaced, so it needs no --overwrite.
void check_destination(const std::filesystem::path& path, const cli::ArticlePullArgs& args) {
    const files::Links links = links_for(args);
    try {
        if (links == files::Links::follow && files::named_descriptor(path)) {
            return;
        }
        static_cast<void>(files::destination(path, links));
    } catch (const files::SymbolicLink&) {
        throw quillet_client::Error(
            fmt::format("`{}` is a symbolic link; choose where to save it with --out", path.string()));
    } catch (...) {
        quillet_client::rethrow_with_context(fmt::format("write {}", path.string()));
    }
    if (!args.overwrite && files::lexists(path)) {
        throw quillet_client::Error(fmt::format("{} already exists; pass --overwrite to replace it", path.string()));
    }
}

// Writes the article's file; tells whether it went onto standard output.
bool write_article(const std::filesystem::path& path, const cli::ArticlePullArgs& args, std::string_view text,
                   const Io& io) {
    return quillet_client::with_context(fmt::format("write {}", path.string()), [&] {
        files::AtomicFile file(
            path, {files::Access::usual, links_for(args), files::NamedDescriptors::written_through, io.inherited()});
        const bool onto_standard_output = file.writes_into(STDOUT_FILENO);
        file.write(text);
        file.commit();
        return onto_standard_output;
    });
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
    const auto client = config.client(context.client_options);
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
    check_destination(path, args);
    const auto text =
        quillet_client::article_file::write(ArticleFrontmatter::from_article(article), article.content);
    const bool onto_standard_output = write_article(path, args, text, context.io);
    // Standard output that holds the article holds nothing else, so a pipe gets the article alone.
    Io line_to_error = context.io.with_error_as_output();
    report(onto_standard_output ? line_to_error : context.io,
           status_line(fmt::format("Pulled article {} to {}", shown_id, shown_path)));
}

}  // namespace qlt::commands::article::pull
