/*
 * Builds the `article` command group and turns a sub-command's parsed Matches into its argument
 * record. Each `read` overload looks values up by the same names the builder gives its args.
 * Renaming an arg in `article_command` therefore means renaming it in the matching reader too, or
 * the reader asks for a name the grammar never defines. The values in each brace list fill the
 * record's members in order.
 */
#include "cli/article/article.hpp"

#include "cli/read_helpers.hpp"
#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

namespace {

// Shared by inspect, pull and delete. It is marked required, which matches those readers fetching
// it with `text` rather than `optional_text`.
Arg article_id_arg() { return Arg::positional_arg("article_id").as_required(); }

// The help text is passed in because push and create describe the file differently. The arg is
// typed as a path, yet the push and create readers fetch it with `text`, not `optional_path`.
Arg file_arg(std::string help) {
    return Arg::positional_arg("file", std::move(help)).of_type(ValueType::path).as_required();
}

constexpr const char* ignore_stale_help =
    "Push even when the remote `updated` is newer than the local snapshot (default: refuse, "
    "to avoid clobbering a concurrent edit). The flag is `--ignore-stale` rather than "
    "`--force` to match the no-force-flag rule";

constexpr const char* create_file_help =
    "Local Markdown file. Frontmatter is optional; if `project:` is set in frontmatter and "
    "`--project` is omitted, the frontmatter wins";

}  // namespace

// `top` is typed u32, so its reader uses `optional_u32`. Options without `as_required` are read
// with `optional_*` calls and stay empty when not given.
Command article_command() {
    return Command(Commands::Article::name,
                   "Manage YouTrack Knowledge Base articles (pull / edit / push as Markdown)")
        .with_subcommands({
            Command(ArticleCommands::List::name, "List Knowledge Base articles")
                .with_args({
                    Arg::option("project", "Restrict to one project (short name, e.g. \"ABC\")"),
                    Arg::option("query", "Free-text query, joined with --project when both are given")
                        .with_short('q'),
                    Arg::option("top", "Return at most this many articles").of_type(ValueType::u32),
                    Arg::flag("json", "Emit JSON instead of a table"),
                }),
            Command(ArticleCommands::Inspect::name, "Inspect a single article (metadata + content preview)")
                .with_args({
                    article_id_arg(),
                    Arg::flag("full", "Print the full content body (default: first 20 lines)"),
                    Arg::flag("json", "Emit JSON instead of a formatted summary"),
                }),
            Command(ArticleCommands::Pull::name, "Download one article to a local Markdown file with YAML frontmatter")
                .with_args({
                    article_id_arg(),
                    Arg::option("out", "Output path. Default: ./<id>.md in the current directory")
                        .of_type(ValueType::path),
                    Arg::flag("overwrite", "Overwrite the output file if it already exists"),
                }),
            Command(ArticleCommands::Push::name, "Push edits from a local Markdown file back to YouTrack")
                .with_args({
                    file_arg("Markdown file produced by `qlt article pull` (or `create`)"),
                    Arg::flag("ignore_stale", ignore_stale_help),
                    Arg::flag("json", "Emit JSON instead of a status line"),
                }),
            Command(ArticleCommands::Create::name, "Create a new article from a local Markdown file")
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
            Command(ArticleCommands::Delete::name, "Delete an article")
                .with_args({
                    article_id_arg(),
                    Arg::flag("yes", "Skip the confirmation prompt").with_short('y'),
                }),
        });
}

// Neither project nor query is required, and either or both may be absent. The reader does not
// join them; it only copies what was given.
ArticleListArgs read(const Matches& m, Into<ArticleListArgs>) {
    return {m.optional_text("project"), m.optional_text("query"), m.optional_u32("top"), m.flag("json")};
}

ArticleInspectArgs read(const Matches& m, Into<ArticleInspectArgs>) {
    return {m.text("article_id"), m.flag("full"), m.flag("json")};
}

// `out` goes through optional_path, so an absent option stays empty here. The ./<id>.md default
// named in the help is not filled in by this reader.
ArticlePullArgs read(const Matches& m, Into<ArticlePullArgs>) {
    return {m.text("article_id"), optional_path(m, "out"), m.flag("overwrite")};
}

ArticlePushArgs read(const Matches& m, Into<ArticlePushArgs>) {
    return {m.text("file"), m.flag("ignore_stale"), m.flag("json")};
}

// Only the command-line values are captured. The file's frontmatter `project:`, `parent:` and
// `summary:` are not consulted here.
ArticleCreateArgs read(const Matches& m, Into<ArticleCreateArgs>) {
    return {m.text("file"), m.optional_text("project"), m.optional_text("parent"), m.optional_text("summary"),
            m.flag("json")};
}

// `yes` also answers to `-y`, and the reader sees one flag either way.
ArticleDeleteArgs read(const Matches& m, Into<ArticleDeleteArgs>) { return {m.text("article_id"), m.flag("yes")}; }

}  // namespace qlt::cli
