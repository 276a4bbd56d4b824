/*
 * Fetches one article and prints it either as JSON or as a text view. The text view has a header
 * line, labelled fields written through `print_field`, and the content, cut to 20 lines unless
 * `full` is set. Text from the tracker is passed through `sanitize` before it is printed.
 */
#include "commands/article/inspect.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

#include "commands/article/article.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/io.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/articles.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article {

namespace inspect {

namespace {

using quillet_client::models::Article;
using quillet_client::text::sanitize;

// The number of content lines shown without `--full`.
constexpr std::size_t preview_lines = 20;

std::string project_value(const Article& article) {
    if (!article.project) {
        return "N/A";
    }
    const auto& project = *article.project;
    // Prints "Name (SHORT)", or only the short name when the name is empty.
    return project.name.empty() ? project.shortName : fmt::format("{} ({})", project.name, project.shortName);
}

std::string parent_value(const Article& article) {
    if (!article.parentArticle) {
        return "N/A";
    }
    const auto& parent = *article.parentArticle;
    // Shows the readable id, or the internal id when there is none, followed by the summary in
    // parentheses if the parent has one.
    const auto& shown = parent.idReadable.empty() ? parent.id : parent.idReadable;
    return parent.summary.empty() ? shown : fmt::format("{} ({})", shown, parent.summary);
}

std::string tag_names(const Article& article) {
    std::vector<std::string_view> names;
    for (const auto& tag : article.tags) {
        names.push_back(tag.name);
    }
    // Tag names joined with ", "; an article without tags gives an empty string.
    return fmt::format("{}", fmt::join(names, ", "));
}

// Lines end at LF (one CR before it dropped); a final LF starts no further line.
std::vector<std::string_view> content_lines(std::string_view content) {
    // For example, "a\r\nb\n" gives ["a", "b"], and "a\n\nb" keeps the blank line as ["a", "",
    // "b"].
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const auto end = content.find('\n');
        auto line = content.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    }
    return lines;
}

}  // namespace

void print_field(Io& io, std::string_view label, std::string value) {
    // The label and its colon are padded to 12 columns, so "Internal ID:" exactly fills the column
    // and shorter labels are padded with spaces.
    io.out() << fmt::format("  {:<12} {}\n", fmt::format("{}:", label),
                            value.empty() ? std::string("N/A") : sanitize(value));
}

void render(Io& io, const Article& article, bool full) {
    auto& out = io.out();
    out << sanitize(display_id(article)) << ": " << sanitize(article.summary) << "\n\nFields:\n";
    print_field(io, "Project", project_value(article));
    print_field(io, "Parent", parent_value(article));
    // Both timestamps are in milliseconds and formatted by the shared output helper.
    print_field(io, "Updated", quillet_client::output::format_millis(article.updated));
    print_field(io, "Created", quillet_client::output::format_millis(article.created));
    print_field(io, "Tags", article.tags.empty() ? "N/A" : tag_names(article));
    print_field(io, "Internal ID", article.id);
    out << "\nContent:\n";
    // Empty content prints a marker and skips the line split.
    if (article.content.empty()) {
        out << "  (empty)\n";
        return;
    }
    const auto lines = content_lines(article.content);
    // For example, 35 lines without `full` show 20, and the marker reports "15 more lines".
    const auto shown = full ? lines.size() : std::min(lines.size(), preview_lines);
    for (std::size_t index = 0; index < shown; ++index) {
        out << "  " << sanitize(lines[index]) << '\n';
    }
    if (shown < lines.size()) {
        out << fmt::format("  ... ({} more lines, pass --full or `qlt article pull` to read the rest)\n",
                           lines.size() - shown);
    }
}

void run(const quillet_config::Config& config, const cli::ArticleInspectArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto article = quillet_client::with_context(fmt::format("inspect article {}", args.article_id), [&] {
        return quillet_client::api::get_article(client, args.article_id);
    });
    // JSON output is the whole article, with no preview cut.
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(article));
        return;
    }
    render(context.io, article, args.full);
}

}  // namespace inspect

}  // namespace qlt::commands::article
