/*
 * Builds the `article` command's grammar and reads its parsed matches back into an ArticleCommands
 * value. article_command declares six sub-commands (list, inspect, pull, push, create, delete)
 * with their options and flags. read_article dispatches on the chosen sub-command's name and pulls
 * each argument by the same id the grammar gave it. The two functions must stay in step: a renamed
 * or added argument needs the same id in both, and a name the reader does not match falls through
 * to Matches::unknown_subcommand.
 */
#include "qlt/cli/article.hpp"

#include "cli/read_helpers.hpp"

namespace qlt::cli {

namespace {

// Shared by inspect, pull and delete, so the id is "article_id" in all three and read_article
// reads it under that one name.
Arg article_id_arg() { return Arg::positional_arg("article_id").as_required(); }

// Required and typed as a path, with the help text passed in because push and create describe the
// file differently.
Arg file_arg(std::string help) {
    return Arg::positional_arg("file", std::move(help)).of_type(ValueType::path).as_required();
}

// The flag is declared under the id "ignore_stale", the same id read_article reads for Push.
constexpr const char* ignore_stale_help =
    "Push even when the remote `updated` is newer than the local snapshot (default: refuse, "
    "to avoid clobbering a concurrent edit). The flag is `--ignore-stale` rather than "
    "`--force` to match the no-force-flag rule";

constexpr const char* create_file_help =
    "Local Markdown file. Frontmatter is optional; if `project:` is set in frontmatter and "
    "`--project` is omitted, the frontmatter wins";

}  // namespace

// Builds a new tree at each call; every sub-command's argument ids here are the ones read_article
// asks for.
Command article_command() {
    return Command("article",
                   "Manage YouTrack Knowledge Base articles (pull / edit / push as Markdown)")
        .with_subcommands({
            Command("list", "List Knowledge Base articles")
                .with_args({
                    Arg::option("project", "Restrict to one project (short name, e.g. \"ABC\")"),
                    Arg::option("query", "Free-text query, joined with --project when both are given")
                        .with_short('q'),
                    Arg::option("top", "Return at most this many articles").of_type(ValueType::u32),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command("inspect", "Inspect a single article (metadata + content preview)")
                .with_args({
                    article_id_arg(),
                    Arg::flag("full", "Print the full content body (default: first 20 lines)"),
                    Arg::flag("json", "Emit JSON instead of a formatted summary"),
                }),
            Command("pull", "Download one article to a local Markdown file with YAML frontmatter")
                .with_args({
                    article_id_arg(),
                    Arg::option("out", "Output path. Default: ./<id>.md in the current directory")
                        .of_type(ValueType::path),
                    Arg::flag("overwrite", "Overwrite the output file if it already exists"),
                }),
            Command("push", "Push edits from a local Markdown file back to YouTrack")
                .with_args({
                    file_arg("Markdown file produced by `qlt article pull` (or `create`)"),
                    Arg::flag("ignore_stale", ignore_stale_help),
                    Arg::flag("json", "Emit JSON instead of a status line"),
                }),
            Command("create", "Create a new article from a local Markdown file")
                .with_args({
                    file_arg(create_file_help),
                    Arg::option("project",
                                "Project short name. Overrides any `project:` in the file's "
                                "frontmatter"),
                    Arg::option("parent",
                                "Parent article id (creates a nested article). Overrides "
                                "`parent:` in the file's frontmatter if both are present"),
                    Arg::option("summary",
                                "Override the `summary:` frontmatter field (or use the first H1 "
                                "of the body if no frontmatter exists)"),
                    Arg::flag("json", "Emit JSON instead of a status line"),
                }),
            Command("delete", "Delete an article")
                .with_args({
                    article_id_arg(),
                    Arg::flag("yes", "Skip the confirmation prompt").with_short('y'),
                }),
        });
}

ArticleCommands read_article(const Matches& matches) {
    // Yields the chosen sub-command's name and its own matches; every branch below reads arguments
    // from sub, not from the outer matches.
    const auto [name, sub] = matches.required_subcommand();
    using A = ArticleCommands;
    if (name == "list") {
        // Aggregate initialisation: the values must follow the member order of the list record, so
        // reordering its fields silently pairs values with the wrong members.
        return {A::List{{sub->optional_text("project"), sub->optional_text("query"),
                         sub->optional_u32("top"), sub->flag("json")}}};
    }
    if (name == "inspect") {
        return {A::Inspect{{sub->text("article_id"), sub->flag("full"), sub->flag("json")}}};
    }
    if (name == "pull") {
        // The out option is declared with the path type, so it is read through optional_path
        // rather than as text.
        return {A::Pull{{sub->text("article_id"), optional_path(*sub, "out"),
                         sub->flag("overwrite")}}};
    }
    if (name == "push") {
        // The file argument is declared as a path but read here with text.
        return {A::Push{{sub->text("file"), sub->flag("ignore_stale"), sub->flag("json")}}};
    }
    if (name == "create") {
        return {A::Create{{sub->text("file"), sub->optional_text("project"),
                           sub->optional_text("parent"), sub->optional_text("summary"),
                           sub->flag("json")}}};
    }
    // The confirmation flag is carried through only; asking or skipping the prompt is left to the
    // handler.
    if (name == "delete") return {A::Delete{{sub->text("article_id"), sub->flag("yes")}}};
    // No value is returned after this call, so it must leave by throwing rather than return
    // normally.
    Matches::unknown_subcommand(name);
}

}  // namespace qlt::cli
