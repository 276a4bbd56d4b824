#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "qlt/cli/args/article.hpp"
#include "qlt/cli/args/auth.hpp"
#include "qlt/cli/args/board.hpp"
#include "qlt/cli/args/completions.hpp"
#include "qlt/cli/args/config.hpp"
#include "qlt/cli/args/issue.hpp"
#include "qlt/cli/args/list.hpp"
#include "qlt/cli/args/open.hpp"
#include "qlt/cli/args/project.hpp"
#include "qlt/cli/args/search.hpp"
#include "qlt/cli/args/sprint.hpp"
#include "qlt/cli/args/user.hpp"
#include "qlt/cli/args/version.hpp"
#include "qlt/cli/args/work.hpp"

// The parsed command line as records. Each alternative of a command variant names the
// sub-command it stands for; the grammar reads by those names.
namespace qlt::cli {

// The top-level command; alternatives in the order of the root help.
struct Commands {
    struct Auth { static constexpr std::string_view name = "auth"; AuthCommands command; };
    struct List { static constexpr std::string_view name = "list"; ListArgs args; };
    struct Board { static constexpr std::string_view name = "board"; BoardCommands command; };
    struct Sprint { static constexpr std::string_view name = "sprint"; SprintCommands command; };
    struct Issue { static constexpr std::string_view name = "issue"; IssueCommands command; };
    struct Config { static constexpr std::string_view name = "config"; ConfigCommands command; };
    struct Work { static constexpr std::string_view name = "work"; WorkCommands command; };
    struct User { static constexpr std::string_view name = "user"; UserCommands command; };
    struct Project { static constexpr std::string_view name = "project"; ProjectCommands command; };
    struct Article { static constexpr std::string_view name = "article"; ArticleCommands command; };
    struct Open { static constexpr std::string_view name = "open"; OpenArgs args; };
    struct Search { static constexpr std::string_view name = "search"; SearchArgs args; };
    struct Completions { static constexpr std::string_view name = "completions"; CompletionsArgs args; };
    // Without a sub-command `version` shows the banner.
    struct Version { static constexpr std::string_view name = "version"; std::optional<VersionCommands> command; };

    std::variant<Auth, List, Board, Sprint, Issue, Config, Work, User, Project, Article, Open,
                 Search, Completions, Version>
        value;
};

// The whole parsed command line.
struct Cli {
    std::optional<std::filesystem::path> config;
    std::optional<std::string> instance;
    bool quiet = false;
    bool dry_run = false;
    std::uint8_t verbose = 0;
    Commands command;
};

}  // namespace qlt::cli
