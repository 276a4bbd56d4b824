/*
 * Runs the built qlt against a temporary home whose store holds two instance files, dev and prod,
 * with dev as the default, and checks the config command end to end. The fixture's `qlt` helper
 * runs each command in that home, so every test starts from the store the constructor wrote. The
 * tests check how `config show` masks tokens, that `config set` rewrites only an existing file and
 * keeps it at mode 0600, and that two sets run at once both land.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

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
        // dev's token is long enough to be shown as its first and last four characters, while
        // prod's eight-character token is shown as "..." alone, as the first test expects.
        files.add_instance("dev", "url: https://dev.example/\ntoken: " + token_40 + "\nboard_name: Team\n");
        files.add_instance("prod", "url: https://prod.example\ntoken: 12345678\n");
        files.set_pointer("default: dev\n");
    }

    RunResult qlt(const std::vector<std::string>& args, const Environment& extra = {}) const {
        return run_qlt_in(home, args, extra);
    }

    TempHome home;
    // Declared after `home`, which it takes, so the home is built first.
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

TEST_F(ConfigTest, SetWritesTheConfigFileAndNeverCreatesOne) {
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: u\ntoken: t\n");
    // The --config file is the one written, even though --instance names prod.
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

TEST_F(ConfigTest, SetsRunAtOnceKeepEveryChange) {
    for (int round = 0; round < 5; ++round) {
        const std::string value = std::to_string(round);
        // The two sets change different keys of the default instance's file at the same time, and
        // both new values must be there afterwards, with no update lost.
        std::thread sprint([&] { EXPECT_EQ(qlt({"config", "set", "sprint", "S" + value}).status, 0); });
        std::thread board([&] { EXPECT_EQ(qlt({"config", "set", "board", "B" + value}).status, 0); });
        sprint.join();
        board.join();
        EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), "url: https://dev.example/\ntoken: " + token_40 +
                                                                    "\ndefault_sprint: S" + value + "\nboard_name: B" +
                                                                    value + "\n");
    }
    // Afterwards the store holds only these three files.
    EXPECT_THAT(StoreFiles::names_in(files.store()), ::testing::ElementsAre("config-dev.yml", "config-prod.yml",
                                                                            "config.yml"));
}

}  // namespace
}  // namespace qlt::testing
