/*
 * Creates a Knowledge Base article from a local Markdown file and then writes the new article's
 * identity back into that file's frontmatter. The file is read once through `LocalFile`, and
 * leading `---` frontmatter, if present, is split from the body. Project, parent and summary are
 * each taken first from the command line, then from the frontmatter; the summary can also fall
 * back to the body's first `# ` heading. A dry run stops after this resolution. Otherwise the
 * article is created, its id is checked, and the file is rewritten only if it still holds what was
 * read.
 */
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "commands/article/article.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/article_file.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article::create {

namespace {

namespace article_file = quillet_client::article_file;
using quillet_client::Error;
using quillet_client::with_context;
using quillet_client::text::sanitize;
using quillet_client::text::trim_white_space;
using Frontmatter = std::optional<article_file::ArticleFrontmatter>;

// Only the first 50 lines of the body are searched for a heading.
constexpr std::size_t heading_search_lines = 50;

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// An empty `--project` counts as absent and falls through to the frontmatter.
std::string resolve_project(const cli::ArticleCreateArgs& args, const Frontmatter& frontmatter) {
    if (args.project && !args.project->empty()) {
        return *args.project;
    }
    if (frontmatter && !frontmatter->project.empty()) {
        return frontmatter->project;
    }
    // No source gave a project, so nothing is sent.
    throw Error("project short name is required: pass --project or set `project:` in the file's frontmatter");
}

// An empty value from either source is treated as no parent.
std::optional<std::string> resolve_parent(const cli::ArticleCreateArgs& args, const Frontmatter& frontmatter) {
    if (args.parent && !args.parent->empty()) {
        return args.parent;
    }
    if (frontmatter && !frontmatter->parent.empty()) {
        return frontmatter->parent;
    }
    return std::nullopt;
}

// The text of the first "# " heading within the body's first lines.
std::optional<std::string> first_heading(std::string_view body) {
    // Each turn takes one line off the front of `body`. It stops after 50 lines or when the body
    // runs out.
    for (std::size_t count = 0; count < heading_search_lines && !body.empty(); ++count) {
        const auto end = body.find('\n');
        auto line = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        // A CR is dropped only before an LF, so "# A\r\n" yields the line "# A".
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const auto stripped = trim_white_space(line);
        // The heading needs "# " after trimming. "  # Title " gives "Title", while "## Title" and
        // "#Title" do not match.
        if (stripped.starts_with("# ")) {
            const auto heading = trim_white_space(stripped.substr(2));
            // A bare "# " with no text is skipped, and the search goes on.
            if (!heading.empty()) {
                return std::string(heading);
            }
        }
    }
    return std::nullopt;
}

std::string resolve_summary(const cli::ArticleCreateArgs& args, const Frontmatter& frontmatter, std::string_view body) {
    // Whitespace-only values count as absent, so they fall through to the next source.
    if (args.summary && !is_blank(*args.summary)) {
        return *args.summary;
    }
    if (frontmatter && !is_blank(frontmatter->summary)) {
        return frontmatter->summary;
    }
    // The heading is searched in the body only, after the frontmatter has been split off.
    if (auto heading = first_heading(body)) {
        return std::move(*heading);
    }
    throw Error(
        "article summary is required: pass --summary, set `summary:` in the file's frontmatter, or start the body "
        "with a `# Heading` line");
}

// Without its id the file could not name the new article, and a second create would make
// another; what the reply does say helps to find the one made.
void check_identity(const quillet_client::models::Article& created, const std::string& file) {
    // With an id present, the file can name the article, so nothing more is checked.
    if (!created.id.empty()) {
        return;
    }
    // Collects whatever the reply does identify, so the error message can point to the article
    // that may have been made.
    std::vector<std::string> known;
    if (!created.idReadable.empty()) {
        known.push_back("readable id " + created.idReadable);
    }
    if (!created.summary.empty()) {
        known.push_back(fmt::format("summary '{}'", created.summary));
    }
    // The file is named so the user knows it was not rewritten.
    throw Error(fmt::format("the tracker's reply to the create names no article id{}; {} was left as it is: the "
                            "article may exist on the tracker, look for it before creating it again",
                            known.empty() ? "" : fmt::format(" ({})", fmt::join(known, ", ")), file));
}

}  // namespace

void run(const quillet_config::Config& config, const cli::ArticleCreateArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The path as text, used in messages, the JSON envelope and the rewrite note.
    const auto file = args.file.string();
    // Reading here also records the size, time and digest that the later rewrite checks against.
    const LocalFile local_file(args.file);
    const auto& text = local_file.text();
    Frontmatter frontmatter;
    std::string body;
    // Frontmatter is parsed only when the text, trimmed, starts with "---"; otherwise the whole
    // text is the body.
    if (trim_white_space(text).starts_with("---")) {
        // A parse failure carries the file name as context.
        auto split = with_context(fmt::format("parse frontmatter in {}", file),
                                  [&] { return article_file::read(text); });
        frontmatter = std::move(split.frontmatter);
        body = std::move(split.body);
    } else {
        body = text;
    }
    const auto project = resolve_project(args, frontmatter);
    const auto parent = resolve_parent(args, frontmatter);
    const auto summary = resolve_summary(args, frontmatter, body);
    // The dry run comes after resolution, so a missing project or summary still fails. It makes no
    // request and leaves the file untouched.
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would POST /api/articles for project '{}' with summary '{}'",
                                                   sanitize(project), sanitize(summary))));
        return;
    }
    const auto created = with_context("create article", [&] {
        return quillet_client::api::create_article(client, project, summary, body, parent);
    });
    // Checked before the rewrite, so frontmatter is never written without an id.
    check_identity(created, file);
    // The frontmatter is rebuilt from the created article and placed over the original body. The
    // note names the new article in case the file changed meanwhile and is left unwritten.
    local_file.rewrite(article_file::write(article_file::ArticleFrontmatter::from_article(created), body),
                       fmt::format("; the new article is {}", display_id(created)));
    // `ordered_json` keeps these keys in the order written here.
    const nlohmann::ordered_json own_keys = {
        {"id", created.id}, {"id_readable", created.idReadable}, {"summary", created.summary},
        {"project", project}, {"file", file},
    };
    report(context.io,
           status_line(fmt::format("Created article {}: {} (frontmatter written back to {})",
                                   sanitize(display_id(created)), sanitize(created.summary), file),
                       args.json),
           action_envelope("article_create", own_keys));
}

}  // namespace qlt::commands::article::create
