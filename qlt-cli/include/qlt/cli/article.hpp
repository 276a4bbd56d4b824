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
};

struct ArticleInspectArgs {
    std::string article_id;
    bool full = false;
    bool json = false;
};

struct ArticlePullArgs {
    std::string article_id;
    std::optional<std::filesystem::path> out;  // none: the handler's default file
    bool overwrite = false;
};

struct ArticlePushArgs {
    std::filesystem::path file;
    bool ignore_stale = false;
    bool json = false;
};

// The options override the file's front matter.
struct ArticleCreateArgs {
    std::filesystem::path file;
    std::optional<std::string> project;
    std::optional<std::string> parent;
    std::optional<std::string> summary;
    bool json = false;
};

struct ArticleDeleteArgs {
    std::string article_id;
    bool yes = false;
};

struct ArticleCommands {
    struct List { ArticleListArgs args; };
    struct Inspect { ArticleInspectArgs args; };
    struct Pull { ArticlePullArgs args; };
    struct Push { ArticlePushArgs args; };
    struct Create { ArticleCreateArgs args; };
    struct Delete { ArticleDeleteArgs args; };

    std::variant<List, Inspect, Pull, Push, Create, Delete> command;
};

[[nodiscard]] Command article_command();
// Throws ReadError when the matches do not fit the tree.
[[nodiscard]] ArticleCommands read_article(const Matches& matches);

}  // namespace qlt::cli
