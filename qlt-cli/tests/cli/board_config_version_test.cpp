/*
 * Checks the board list, config, completions and version command lines, and the usage errors each
 * rejects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using testing::expect_usage_errors;
using testing::joined;
using testing::parsed;
using testing::Words;

TEST(BoardGrammar, ListTakesJson) {
    using testing::sub_of;
    EXPECT_EQ((sub_of<Commands::Board, BoardCommands::List>({"board", "list"}).args), BoardListArgs{false});
    EXPECT_EQ((sub_of<Commands::Board, BoardCommands::List>({"board", "list", "--json"}).args), BoardListArgs{true});
    // An extra positional and an unknown sub-command are rejected.
    expect_usage_errors({{{"board", "list", "x"}, "unexpected argument 'x'"}, {{"board", "show"}, "show"}});
}

TEST(ConfigGrammar, SetTakesExactlyAKeyAndAValue) {
    using testing::sub_of;
    // The key is not limited to one name: "board" and "colour" both parse, and a value with a
    // space stays one word.
    EXPECT_EQ((sub_of<Commands::Config, ConfigCommands::Set>({"config", "set", "board", "Team Board"}).args),
              (ConfigSetArgs{"board", "Team Board"}));
    EXPECT_EQ((sub_of<Commands::Config, ConfigCommands::Set>({"config", "set", "colour", "red"}).args),
              (ConfigSetArgs{"colour", "red"}));
    // view and show are both sub-commands of config.
    EXPECT_TRUE((std::holds_alternative<ConfigCommands::View>(testing::group_of<Commands::Config>({"config", "view"}).command)));
    EXPECT_TRUE((std::holds_alternative<ConfigCommands::Show>(testing::group_of<Commands::Config>({"config", "show"}).command)));
    // config set needs both words and no third, and -v alone does not stand in for config's
    // sub-command.
    expect_usage_errors({
        {{"config", "set", "board"}, "<VALUE>"},
        {{"config", "set", "a", "b", "c"}, "unexpected argument 'c'"},
        {{"config", "-v"}, "requires a subcommand"},
    });
}

TEST(CompletionsGrammar, ShellNamesAreMatchedExactly) {
    // Each shell parses from its lowercase name, and shell_name gives that name back.
    const std::vector<std::pair<std::string, Shell>> shells = {
        {"bash", Shell::bash}, {"elvish", Shell::elvish}, {"fish", Shell::fish},
        {"powershell", Shell::powershell}, {"zsh", Shell::zsh}};
    for (const auto& [name, shell] : shells) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::get<Commands::Completions>(parsed({"completions", name}).command.value).args.shell, shell);
        EXPECT_EQ(shell_name(shell), name);
    }
    // Case counts: "Bash" is rejected.
    expect_usage_errors({{{"completions", "Bash"}, "Bash"}, {{"completions"}, "<SHELL>"}});
}

TEST(VersionGrammar, TheSubCommandIsOptional) {
    // The group's command is optional: nullopt when the line is just "version".
    const auto version = [](const Words& words) {
        return std::get<Commands::Version>(parsed(words).command.value).command;
    };
    EXPECT_EQ(version({"version"}), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<VersionCommands::Show>(version({"version", "show"})->command));
    EXPECT_TRUE(std::holds_alternative<VersionCommands::Check>(version({"version", "check"})->command));
    const auto update = version({"version", "update", "--url", "https://pkg.test/x", "--force"});
    // UpdateArgs is compared as url, a flag left false here, then force.
    EXPECT_EQ(std::get<VersionCommands::Update>(update->command).args,
              (UpdateArgs{"https://pkg.test/x", false, true}));
    const auto plain = version({"version", "update"});
    EXPECT_EQ(std::get<VersionCommands::Update>(plain->command).args, (UpdateArgs{std::nullopt, false, false}));
    // --url belongs to update, not to the group, and --force may be given only once.
    expect_usage_errors({
        {{"version", "--url", "x"}, "--url"},
        {{"version", "update", "--force", "--force"}, "cannot be used multiple times"},
        {{"version", "frobnicate"}, "frobnicate"},
    });
}

}  // namespace
}  // namespace qlt::cli
