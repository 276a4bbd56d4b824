/*
 * Declares the qlt command grammar and turns a command line into a `Cli` value. `command_outline`
 * names the top-level groups with their builder functions and adds the global options.
 * `command_tree` builds every group. `try_parse` instead hands the outline to `parser::parse`,
 * which builds only the groups the line names. A parse that ends in help, version or a usage error
 * comes back as a `ParseExit`; otherwise `read_cli` turns the `Matches` into a `Cli`.
 */
#include "qlt/cli/parse.hpp"

#include "cli/article/article.hpp"
#include "cli/auth/auth.hpp"
#include "cli/board.hpp"
#include "cli/completions.hpp"
#include "cli/config/config.hpp"
#include "cli/issue/issue.hpp"
#include "cli/list.hpp"
#include "cli/open.hpp"
#include "cli/parser.hpp"
#include "cli/project/project.hpp"
#include "cli/read.hpp"
#include "cli/search.hpp"
#include "cli/sprint/sprint.hpp"
#include "cli/user/user.hpp"
#include "cli/version/version.hpp"
#include "cli/work/work.hpp"
#include "qlt/cli/banner.hpp"
#include "qlt/logging.hpp"

namespace qlt::cli {

namespace {

// Options accepted at every level; config and instance fall back to their environment variables
// when the line omits them, and verbose counts repeated -v letters.
std::vector<Arg> global_args() {
    return {
        Arg::option("config", "Path to a single config file (bypasses the instance store; mostly for tests)")
            .of_type(ValueType::path)
            .with_env("QUILLET_CONFIG")
            .as_global(),
        Arg::option("instance", "Instance name to use, overriding the default for this command only")
            .with_env("QUILLET_INSTANCE")
            .as_global(),
        Arg::flag("quiet", "Suppress non-error output (mutations still print errors)").with_short('q').as_global(),
        Arg::flag("dry_run", "Show what a mutation would do without actually sending it").as_global(),
        Arg::count("verbose", 'v',
                   std::string("Verbosity: -v = info, -vv = debug, -vvv = trace (") + log_filter_variable +
                       " overrides this)")
            .as_global(),
    };
}

// The whole line is read here, so every record's reader must be declared by one of the group
// headers above for this file to compile.
Cli read_cli(const Matches& matches) {
    Cli cli;
    // Config is set only when given, so an absent option leaves `cli.config` at its default rather
    // than an empty path.
    if (auto config = matches.optional_text("config")) cli.config = std::filesystem::path(std::move(*config));
    cli.instance = matches.optional_text("instance");
    cli.quiet = matches.flag("quiet");
    cli.dry_run = matches.flag("dry_run");
    // The parser caps this count at 255, so -v given 300 times reads as 255.
    cli.verbose = matches.count("verbose");
    // Reads the chosen sub-command and its record; a `ReadError` thrown here propagates to
    // `try_parse`, which reports it as a usage error.
    cli.command = Commands{read_variant<decltype(Commands::value)>(matches)};
    return cli;
}

// The groups by name only: a line builds the ones it reaches.
Command command_outline() {
    return Command("qlt", "Command-line interface for YouTrack")
        .with_args(global_args())
        .with_subcommands({
            Command::listed(Commands::Auth::name, auth_command),
            Command::listed(Commands::List::name, list_command),
            Command::listed(Commands::Board::name, board_command),
            Command::listed(Commands::Sprint::name, sprint_command),
            Command::listed(Commands::Issue::name, issue::issue_command),
            Command::listed(Commands::Config::name, config_command),
            Command::listed(Commands::Work::name, work_command),
            Command::listed(Commands::User::name, user_command),
            Command::listed(Commands::Project::name, project_command),
            Command::listed(Commands::Article::name, article_command),
            Command::listed(Commands::Open::name, open_command),
            Command::listed(Commands::Search::name, search_command),
            Command::listed(Commands::Completions::name, completions_command),
            Command::listed(Commands::Version::name, version_command),
        })
        .with_version(version_banner());
}

}  // namespace

Command command_tree() {
    Command tree = command_outline();
    // Each listed group is replaced by its built form, so this tree holds every command, while a
    // parse builds only the groups its line reaches.
    for (Command& group : tree.subcommands) group = group.build();
    return tree;
}

ParseOutcome try_parse(const std::vector<std::string>& argv, std::size_t help_width) {
    const Command outline = command_outline();
    auto parsed = parser::parse(outline, argv, help_width);
    // Help, version and usage errors end here with their own status and text; `read_cli` never
    // runs for them.
    if (auto* exit = std::get_if<ParseExit>(&parsed)) return std::move(*exit);
    try {
        return read_cli(std::get<Matches>(parsed));
    } catch (const ReadError& error) {
        // Rendered against the same outline's root usage, this exits with status 2 like any other
        // usage error.
        return parser::usage_error(outline, argv, error.what());
    }
}

}  // namespace qlt::cli
