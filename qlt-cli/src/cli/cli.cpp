/*
 * Assembles the full `qlt` grammar from the per-group builders plus the global options, parses
 * argv against it, and turns the resulting Matches into a Cli record. Parsing yields either a
 * ParseExit, which is passed straight back, or Matches, which read_cli walks. It reads the global
 * values first, then the sub-command chain through read_commands. A ReadError raised while reading
 * becomes a usage error built against a fresh command tree.
 */
#include "qlt/cli/cli.hpp"

#include "cli/parser.hpp"
#include "qlt/build_info.hpp"
#include "qlt/logging.hpp"

namespace qlt::cli {

namespace {

// Options attached to the root with `as_global`. `config` and `instance` can also come from
// QUILLET_CONFIG and QUILLET_INSTANCE. `verbose` counts repetitions, so -vv reads as 2.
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

// The names tested here must match the names the group builders give their commands. An unmatched
// name reaches Matches::unknown_subcommand.
Commands read_commands(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    if (name == "auth") return {Commands::Auth{read_auth(*sub)}};
    if (name == "list") return {Commands::List{read_list(*sub)}};
    if (name == "board") return {Commands::Board{read_board(*sub)}};
    if (name == "sprint") return {Commands::Sprint{read_sprint(*sub)}};
    if (name == "issue") return {Commands::Issue{read_issue(*sub)}};
    if (name == "config") return {Commands::Config{read_config(*sub)}};
    if (name == "work") return {Commands::Work{read_work(*sub)}};
    if (name == "user") return {Commands::User{read_user(*sub)}};
    if (name == "project") return {Commands::Project{read_project(*sub)}};
    if (name == "article") return {Commands::Article{read_article(*sub)}};
    if (name == "open") return {Commands::Open{read_open(*sub)}};
    if (name == "search") return {Commands::Search{read_search(*sub)}};
    if (name == "completions") return {Commands::Completions{read_completions(*sub)}};
    if (name == "version") return {Commands::Version{read_version(*sub)}};
    Matches::unknown_subcommand(name);
}

Cli read_cli(const Matches& matches) {
    Cli cli;
    // config stays unset unless given; when given, it becomes a filesystem path.
    if (auto config = matches.optional_text("config")) cli.config = std::filesystem::path(std::move(*config));
    cli.instance = matches.optional_text("instance");
    cli.quiet = matches.flag("quiet");
    cli.dry_run = matches.flag("dry_run");
    cli.verbose = matches.count("verbose");
    // Globals are read from the top-level matches before descending, so each group reader is
    // handed only its own sub-matches.
    cli.command = read_commands(matches);
    return cli;
}

}  // namespace

const std::string& version_banner() {
    static const std::string banner = std::string(build_info::package_version) + " (" +
                                      build_info::source_revision + ", built " + build_info::build_date + ")";
    return banner;
}

const char* build_date() { return build_info::build_date; }

Command Cli::command_tree() {
    return Command("qlt", "Command-line interface for YouTrack")
        .with_args(global_args())
        .with_subcommands({
            auth_command(),
            list_command(),
            board_command(),
            sprint_command(),
            issue_command(),
            config_command(),
            work_command(),
            user_command(),
            project_command(),
            article_command(),
            open_command(),
            search_command(),
            completions_command(),
            version_command(),
        })
        .with_version(version_banner());
}

// The first tree is a temporary that ends with the parse statement, so the error path builds
// another one to format the usage message.
ParseOutcome try_parse(const std::vector<std::string>& argv, std::size_t help_width) {
    auto parsed = parser::parse(Cli::command_tree(), argv, help_width);
    if (auto* exit = std::get_if<ParseExit>(&parsed)) return std::move(*exit);
    try {
        return read_cli(std::get<Matches>(parsed));
    } catch (const ReadError& error) {
        return parser::usage_error(Cli::command_tree(), argv, error.what());
    }
}

}  // namespace qlt::cli
