#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "home_run.hpp"
#include "process_runner.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

// A FIFO in a configuration file's place once made every command wait for a writer forever.
TEST(ConfigurationFifo, IsRefusedAtOnce) {
    struct Case {
        std::string name;
        std::string file;  // the FIFO, relative to the store
        std::vector<std::string> args;
    };
    for (const Case& row : std::vector<Case>{
             {"--config", "single.yml", {"--config", "", "config", "show"}},
             {"instance file", "config-dev.yml", {"config", "show"}},
             {"default pointer", "config.yml", {"config", "show"}},
             {"instance file, under the lock", "config-dev.yml", {"config", "set", "board", "B"}},
         }) {
        const TempHome home;
        const StoreFiles files(home);
        files.add_instance("dev", "url: https://dev.example\ntoken: t\n");
        files.set_pointer("default: dev\n");
        const auto fifo = files.store() / row.file;
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> args = row.args;
        if (args.front() == "--config") {
            args[1] = fifo.string();
        }

        RunOptions options = options_in(home);
        options.time_limit = std::chrono::seconds(5);
        const RunResult result = run_qlt(args, options);
        EXPECT_FALSE(result.timed_out) << row.name;
        EXPECT_EQ(result.status, 1) << row.name;
        EXPECT_THAT(result.err, HasSubstr("read " + fifo.string())) << row.name;
        EXPECT_THAT(result.err, HasSubstr("it is a FIFO, not a regular file")) << row.name;
    }
}

}  // namespace
}  // namespace qlt::testing
