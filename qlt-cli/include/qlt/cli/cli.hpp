#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qlt/cli/article.hpp"
#include "qlt/cli/auth.hpp"
#include "qlt/cli/board.hpp"
#include "qlt/cli/completions.hpp"
#include "qlt/cli/config.hpp"
#include "qlt/cli/grammar.hpp"
#include "qlt/cli/issue.hpp"
#include "qlt/cli/list.hpp"
#include "qlt/cli/open.hpp"
#include "qlt/cli/project.hpp"
#include "qlt/cli/search.hpp"
#include "qlt/cli/sprint.hpp"
#include "qlt/cli/user.hpp"
#include "qlt/cli/version.hpp"
#include "qlt/cli/work.hpp"

namespace qlt::cli {

// The top-level command; alternatives in the order of the root help.
struct Commands {
    struct Auth { AuthCommands command; };
    struct List { ListArgs args; };
    struct Board { BoardCommands command; };
    struct Sprint { SprintCommands command; };
    struct Issue { IssueCommands command; };
    struct Config { ConfigCommands command; };
    struct Work { WorkCommands command; };
    struct User { UserCommands command; };
    struct Project { ProjectCommands command; };
    struct Article { ArticleCommands command; };
    struct Open { OpenArgs args; };
    struct Search { SearchArgs args; };
    struct Completions { CompletionsArgs args; };
    struct Version { std::optional<VersionCommands> command; };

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

    // The whole command tree, built anew at each call (environment fallbacks are read now).
    [[nodiscard]] static Command command_tree();
};

// Help pages are wrapped to this width when standard output is not a terminal.
inline constexpr std::size_t default_help_width = 80;

// Parses a whole argument list (argv[0] is the program path) without ending the process:
// either the parsed line, or what to print and the exit status (help, version, usage error).
using ParseOutcome = std::variant<Cli, ParseExit>;
[[nodiscard]] ParseOutcome try_parse(const std::vector<std::string>& argv,
                                     std::size_t help_width = default_help_width);

// The version text: "0.6.0 (<revision>, built <BUILD_DATE>)".
[[nodiscard]] const std::string& version_banner();
[[nodiscard]] const char* build_date();

}  // namespace qlt::cli
