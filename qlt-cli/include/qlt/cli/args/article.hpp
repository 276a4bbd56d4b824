/*
 * Holds the parsed arguments of each article subcommand as plain value structs, and
 * ArticleCommands keeps exactly one of them in a variant whose alternatives carry the subcommand's
 * name. Defaulted equality lets whole parsed results be compared.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qlt::cli {

struct ArticleListArgs {
    std::optional<std::string> project;
    std::optional<std::string> query;  // joined with the project by the handler
    // Unset when no limit was given; being unsigned, it cannot hold a negative count.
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
    bool overwrite = false;
    bool operator==(const ArticlePullArgs&) const = default;
};

struct ArticlePushArgs {
    std::filesystem::path file;
    bool ignore_stale = false;
    bool json = false;
    bool operator==(const ArticlePushArgs&) const = default;
};

// The options override the file's front matter.
struct ArticleCreateArgs {
    std::filesystem::path file;
    // Each of these stays unset unless given, so the front matter's value stands for it.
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

// Each alternative pairs its args with a constexpr name, so code visiting the variant can read the
// subcommand word from the type alone, without an instance.
struct ArticleCommands {
    struct List { static constexpr std::string_view name = "list"; ArticleListArgs args; };
    struct Inspect { static constexpr std::string_view name = "inspect"; ArticleInspectArgs args; };
    struct Pull { static constexpr std::string_view name = "pull"; ArticlePullArgs args; };
    struct Push { static constexpr std::string_view name = "push"; ArticlePushArgs args; };
    struct Create { static constexpr std::string_view name = "create"; ArticleCreateArgs args; };
    struct Delete { static constexpr std::string_view name = "delete"; ArticleDeleteArgs args; };

    // Default-constructs to List, the first alternative, with all its args at their defaults.
    std::variant<List, Inspect, Pull, Push, Create, Delete> command;
};

}  // namespace qlt::cli
