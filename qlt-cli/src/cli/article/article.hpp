/*
 * Declares the builder for the `article` command group and one `read` overload per sub-command
 * record. The `Into<T>` tag argument picks the overload, so each record type gets its own reader
 * over the same Matches type.
 */
#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/article.hpp"
#include "qlt/cli/grammar.hpp"

// The `article` group's builder and the readers of its records.
namespace qlt::cli {

[[nodiscard]] Command article_command();
[[nodiscard]] ArticleListArgs read(const Matches& matches, Into<ArticleListArgs>);
[[nodiscard]] ArticleInspectArgs read(const Matches& matches, Into<ArticleInspectArgs>);
[[nodiscard]] ArticlePullArgs read(const Matches& matches, Into<ArticlePullArgs>);
[[nodiscard]] ArticlePushArgs read(const Matches& matches, Into<ArticlePushArgs>);
[[nodiscard]] ArticleCreateArgs read(const Matches& matches, Into<ArticleCreateArgs>);
[[nodiscard]] ArticleDeleteArgs read(const Matches& matches, Into<ArticleDeleteArgs>);

}  // namespace qlt::cli
