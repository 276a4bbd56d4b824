/*
 * Checks the auth command lines: login's base URL, logout's optional name and --force, use and the
 * JSON flags, global options after a sub-command, usage errors, and the group's help.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

TEST(AuthGrammar, LoginKeepsTheBaseUrlExactlyAsTyped) {
    // The URL is neither trimmed nor normalized, may be empty, and a lone "-" is a value rather
    // than an option.
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"auth", "login", "--base-url", "https://x.youtrack.cloud"}, "https://x.youtrack.cloud"},
        {{"auth", "login", "--base-url=https://x.youtrack.cloud"}, "https://x.youtrack.cloud"},
        {{"auth", "login", "--base-url", " https://x.test// "}, " https://x.test// "},
        {{"auth", "login", "--base-url", ""}, ""},
        {{"auth", "login", "--base-url", "-"}, "-"},
    };
    for (const auto& [words, url] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(auth<AuthCommands::Login>(words).args, AuthLoginArgs{url});
    }
}

TEST(AuthGrammar, LogoutNameIsOptionalAndForceMayStandOnEitherSide) {
    // "--" ends the options, so a name starting with '-' is read as the name.
    const std::vector<std::pair<Words, AuthLogoutArgs>> cases = {
        {{"auth", "logout"}, {std::nullopt, false}},
        {{"auth", "logout", "work", "--force"}, {"work", true}},
        {{"auth", "logout", "--force", "work"}, {"work", true}},
        {{"auth", "logout", "--", "-odd"}, {"-odd", false}},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(joined(words));
        EXPECT_EQ(auth<AuthCommands::Logout>(words).args, expected);
    }
}

TEST(AuthGrammar, UseTakesAnyNameAndFlagsDefaultToFalse) {
    // Names are not checked here, so one with '_' and '!' is read as it is.
    EXPECT_EQ(auth<AuthCommands::Use>({"auth", "use", "Not_Valid!"}).args, AuthUseArgs{"Not_Valid!"});
    EXPECT_FALSE(auth<AuthCommands::List>({"auth", "list"}).args.json);
    EXPECT_TRUE(auth<AuthCommands::List>({"auth", "list", "--json"}).args.json);
    EXPECT_FALSE(auth<AuthCommands::Verify>({"auth", "verify"}).args.json);
    EXPECT_TRUE(auth<AuthCommands::Verify>({"auth", "verify", "--json"}).args.json);
}

TEST(AuthGrammar, GlobalOptionsAfterTheSubCommandReachTheRoot) {
    // --dry-run and -q set root options even when they follow the sub-command's own argument.
    const Cli cli = testing::parsed({"auth", "use", "work", "--dry-run", "-q"});
    EXPECT_TRUE(cli.dry_run);
    EXPECT_TRUE(cli.quiet);
}

TEST(AuthGrammar, MalformedLinesAreUsageErrors) {
    // Repeating --json, an option of another sub-command and an unknown sub-command are all
    // rejected, as is a missing required value.
    testing::expect_usage_errors({
        {{"auth", "login"}, "--base-url <BASE_URL>"},
        {{"auth", "login", "--base-url"}, "--base-url"},
        {{"auth", "login", "--base-url", "a", "--json"}, "--json"},
        {{"auth", "use"}, "<NAME>"},
        {{"auth", "use", "a", "b"}, "'b'"},
        {{"auth", "logout", "a", "b"}, "'b'"},
        {{"auth", "list", "--force"}, "--force"},
        {{"auth", "verify", "--json", "--json"}, "--json"},
        {{"auth", "whoami"}, "whoami"},
    });
}

TEST(AuthGrammar, BareGroupShowsItsHelpOnStandardError) {
    // A bare group exits with status 2 and lists its sub-commands, help included, on standard
    // error.
    const ParseExit exit = rejected({"auth"});
    EXPECT_EQ(exit.status, 2);
    EXPECT_THAT(exit.err, ::testing::ContainsRegex("login .*\n.*list .*\n.*use .*\n.*logout .*\n"
                                                   ".*verify .*\n.*help "));
}

TEST(AuthGrammar, HelpSubCommandPrintsTheNamedCommandsHelp) {
    // Help that was asked for exits with status 0 and goes to standard output.
    const ParseExit exit = rejected({"auth", "help", "logout"});
    EXPECT_EQ(exit.status, 0);
    EXPECT_THAT(exit.out, ::testing::HasSubstr("Remove a configured instance (deletes its "
                                               "config-<name>.yml)"));
    EXPECT_THAT(exit.out, ::testing::HasSubstr("Instance name to remove (defaults to the active one)"));
}

}  // namespace
}  // namespace qlt::cli
