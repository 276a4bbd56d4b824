/*
 * Records for the `article` group and the two functions linking them to the grammar:
 * article_command builds the Command subtree and read_article turns the parsed Matches into one
 * ArticleCommands alternative. Unlike the records under args, these alternatives carry no static
 * name.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "qlt/cli/grammar.hpp"

namespace qlt::cli {

struct ArticleListArgs {
    std::optional<std::string> project;
    std::optional<std::string> query;  // joined with the project by the handler
    std::optional<std::uint32_t> top;
    bool json = false;
    bool operator==(const ArticleListArgs&) const = default;
};

struct ArticleInspectArgs {
    std::string article_id;
    bool full = false;
    bool json = false;
    bool operator==(const ArticleInspectArgs&) const = default;
};

struct ArticlePullArgs {
    std::string article_id;
    std::optional<std::filesystem::path> out;  // none: the handler's default file
    // Off by default.
    bool overwrite = false;
    bool operator==(const ArticlePullArgs&) const = default;
};

struct ArticlePushArgs {
    std::filesystem::path file;
    // Off by default.
    bool ignore_stale = false;
    bool json = false;
    bool operator==(const ArticlePushArgs&) const = default;
};

// The options override the file's front matter.
struct ArticleCreateArgs {
    std::filesystem::path file;
    std::optional<std::string> project;
    std::optional<std::string> parent;
    std::optional<std::string> summary;
    bool json = false;
    bool operator==(const ArticleCreateArgs&) const = default;
};

struct ArticleDeleteArgs {
    std::string article_id;
    bool yes = false;
    bool operator==(const ArticleDeleteArgs&) const = default;
};

struct ArticleCommands {
    struct List { ArticleListArgs args; };
    struct Inspect { ArticleInspectArgs args; };
    struct Pull { ArticlePullArgs args; };
    struct Push { ArticlePushArgs args; };
    struct Create { ArticleCreateArgs args; };
    struct Delete { ArticleDeleteArgs args; };

    // Default-constructed it holds List.
    std::variant<List, Inspect, Pull, Push, Create, Delete> command;
};

// Returned by value; read_article expects Matches parsed against this same tree.
[[nodiscard]] Command article_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] ArticleCommands read_article(const Matches& matches);

}  // namespace qlt::cli
