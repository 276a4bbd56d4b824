#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "home_run.hpp"
#include "process_runner.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::StartsWith;

const std::string token_40 = "perm:abcdefghijklmnopqrstuvwxyz0123456789";

class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() {
        files.add_instance("dev", "url: https://dev.example/\ntoken: " + token_40 + "\nboard_name: Team\n");
        files.add_instance("prod", "url: https://prod.example\ntoken: 12345678\n");
        files.set_pointer("default: dev\n");
    }

    RunResult qlt(const std::vector<std::string>& args, const Environment& extra = {}) const {
        return run_qlt_in(home, args, extra);
    }

    TempHome home;
    StoreFiles files{home};
};

TEST_F(ConfigTest, ShowMasksTheToken) {
    const RunResult dev = qlt({"-q", "config", "show"});
    ASSERT_EQ(dev.status, 0) << dev.err;
    EXPECT_EQ(dev.out, "YouTrack URL: https://dev.example/\nAPI Token: perm...6789\nDefault Board: Team\n"
                       "Default Sprint: \n");
    EXPECT_EQ(qlt({"--instance", "prod", "config", "show"}).out,
              "YouTrack URL: https://prod.example\nAPI Token: ...\nDefault Board: \nDefault Sprint: \n");
}

TEST_F(ConfigTest, ViewPrintsTheFileFormWithTheTokenMasked) {
    EXPECT_EQ(qlt({"config", "view"}).out, "url: https://dev.example/\ntoken: perm...6789\nboard_name: Team\n");
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: u\n");
    EXPECT_EQ(qlt({"--config", path.string(), "config", "view"}).out, "url: u\ntoken: ''\n");
}

TEST_F(ConfigTest, SetChangesTheActiveInstanceOnly) {
    const RunResult sprint = qlt({"--dry-run", "config", "set", "sprint", "Sprint 7"}, {{"QUILLET_INSTANCE", "prod"}});
    ASSERT_EQ(sprint.status, 0) << sprint.err;
    EXPECT_EQ(sprint.out, "Set sprint in instance 'prod'\n");
    EXPECT_EQ(StoreFiles::read(files.instance_file("prod")),
              "url: https://prod.example\ntoken: '12345678'\ndefault_sprint: Sprint 7\n");
    EXPECT_EQ(StoreFiles::mode(files.instance_file("prod")), 0600U);

    EXPECT_EQ(qlt({"config", "set", "board", ""}).out, "Set board in instance 'dev'\n");
    EXPECT_EQ(qlt({"config", "set", "url", "https://new.example//"}).status, 0);
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), "url: https://new.example//\ntoken: " + token_40 + "\n");
}

TEST_F(ConfigTest, SetRejectsUnknownKeysWithoutSaving) {
    const std::string before = StoreFiles::read(files.instance_file("dev"));
    const RunResult result = qlt({"config", "set", "Token", "x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: unknown config key: Token (valid: url, token, sprint, board)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), before);
}

TEST_F(ConfigTest, SetWritesTheConfigFileAndNeverCreatesOne) {
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: u\ntoken: t\n");
    const RunResult result = qlt({"--config", path.string(), "--instance", "prod", "config", "set", "token", "secret"});
    EXPECT_EQ(result.out, "Set token in " + path.string() + "\n");
    EXPECT_EQ(StoreFiles::read(path), "url: u\ntoken: secret\n");
    EXPECT_EQ(StoreFiles::mode(path), 0600U);

    const auto missing = home.root() / "missing.yml";
    const RunResult absent = qlt({"--config", missing.string(), "config", "set", "url", "x"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_THAT(absent.err, StartsWith("Error: config file not found at " + missing.string() +
                                       ", please run 'qlt auth login --base-url <url>'\n"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ConfigTest, QuilletConfigSelectsTheFile) {
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: from-env\n");
    EXPECT_THAT(qlt({"config", "show"}, {{"QUILLET_CONFIG", path.string()}}).out, StartsWith("YouTrack URL: from-env\n"));
}

TEST_F(ConfigTest, ResolutionFailuresNameTheCause) {
    EXPECT_EQ(qlt({"config", "show"}, {{"QUILLET_INSTANCE", "../prod"}}).err,
              "Error: instance name must start with a lowercase letter: '../prod'\n");
    EXPECT_THAT(qlt({"--instance", "gone", "config", "show"}).err,
                StartsWith("Error: load instance 'gone' from " + files.instance_file("gone").string() +
                           "\n\nCaused by:\n    0: config file not found at "));
    std::filesystem::remove(files.pointer_file());
    EXPECT_EQ(qlt({"config", "view"}).err,
              "Error: no instance configured. Run `qlt auth login --base-url <url>` to create one.\n");
}

}  // namespace
}  // namespace qlt::testing
