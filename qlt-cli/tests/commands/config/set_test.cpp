/*
 * Checks `config set` on the two-instance store. It writes the active instance even under
 * --dry-run and -q, and it leaves the file at mode 0600. It refuses unknown keys and tokens with
 * control characters without saving. With --config it writes that file but never creates a missing
 * one.
 */
#include <gmock/gmock.h>

#include "commands/config/instances.hpp"

namespace qlt::testing {
namespace {

using ::testing::StartsWith;

class ConfigSet : public ConfigCommandTest {};

TEST_F(ConfigSet, ChangesTheActiveInstanceOnlyAndIgnoresTheFlags) {
    // --instance picks prod, while --dry-run and -q have no effect: the file changes and the
    // message still prints.
    const Output sprint = qlt({"--dry-run", "-q", "--instance", "prod", "config", "set", "sprint", "Sprint 7"});
    ASSERT_EQ(sprint.error, "");
    EXPECT_EQ(sprint.out, "Set sprint in instance 'prod'\n");
    EXPECT_EQ(StoreFiles::read(files.instance_file("prod")),
              "url: https://prod.example\ntoken: '12345678'\ndefault_sprint: Sprint 7\n");
    EXPECT_EQ(StoreFiles::mode(files.instance_file("prod")), 0600U);

    // An empty board value removes board_name from dev's file, as the read below shows.
    EXPECT_EQ(qlt({"config", "set", "board", ""}).out, "Set board in instance 'dev'\n");
    // The URL is stored exactly as given, double slash included.
    EXPECT_EQ(qlt({"config", "set", "url", "https://new.example//"}).error, "");
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")),
              "url: https://new.example//\ntoken: " + std::string(token_40) + "\n");
}

TEST_F(ConfigSet, RejectsUnknownKeysWithoutSaving) {
    const std::string before = StoreFiles::read(files.instance_file("dev"));
    const Output result = qlt({"config", "set", "Token", "x"});
    // Keys are case-sensitive, so "Token" is unknown and the valid keys are listed.
    EXPECT_EQ(result.error, "Error: unknown config key: Token (valid: url, token, sprint, board)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), before);
}

TEST_F(ConfigSet, RefusesATokenThatWouldSplitTheAuthorizationHeader) {
    const std::string before = StoreFiles::read(files.instance_file("dev"));
    const Output result = qlt({"config", "set", "token", "t\r\nHost: evil.example"});
    // The message names the reason but does not echo the rejected value.
    EXPECT_THAT(result.error, ::testing::HasSubstr("control character"));
    EXPECT_THAT(result.error, ::testing::Not(::testing::HasSubstr("evil")));
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), before);
}

TEST_F(ConfigSet, WritesTheConfigFileAndNeverCreatesOne) {
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: u\ntoken: t\n");
    // With --config, --instance is ignored and the file at that path is written.
    const Output result = qlt({"--config", path.string(), "--instance", "prod", "config", "set", "token", "secret"});
    EXPECT_EQ(result.out, "Set token in " + path.string() + "\n");
    EXPECT_EQ(StoreFiles::read(path), "url: u\ntoken: secret\n");
    EXPECT_EQ(StoreFiles::mode(path), 0600U);

    const auto missing = home.root() / "missing.yml";
    EXPECT_THAT(qlt({"--config", missing.string(), "config", "set", "url", "x"}).error,
                StartsWith("Error: config file not found at " + missing.string() +
                           ", please run 'qlt auth login --base-url <url>'\n"));
    // A failed set leaves no new file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace qlt::testing
