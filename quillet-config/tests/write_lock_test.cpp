/*
 * Tests that Config::update serialises concurrent read-modify-write cycles through WriteLock, both
 * for an instance in the store and for a file the user names. count_concurrently runs several
 * threads that each increment default_sprint many times, then checks that no update failed and
 * that the total is complete. A second test shows that updating a removed instance fails rather
 * than creating the file again.
 */
#include "quillet_config/write_lock.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "quillet_config/config.hpp"
#include "scoped_store.hpp"

namespace quillet_config {
namespace {

using testing::ScopedStore;

// Counts in the sprint field: a lost update shows as a count short of the total. Each
// thread opens the lock afresh, so threads exclude each other as separate runs do.
void count_concurrently(const ConfigSource& source) {
    // 4 threads of 10 rounds each, so starting from '0' the final value must be '40'.
    constexpr int threads = 4;
    constexpr int rounds = 10;
    // failures is atomic because every worker thread increments it.
    std::atomic<int> failures = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int r = 0; r < rounds; ++r) {
                try {
                    (void)Config::update(source, [](Config& config) {
                        // The value is stored as text, so each update parses it, adds one and
                        // writes the result back as text.
                        config.default_sprint = std::to_string(std::stoi(config.default_sprint) + 1);
                    });
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failures, 0) << source.label();
    // The file is loaded afresh after every worker has joined.
    EXPECT_EQ(Config::load_from(source).default_sprint, std::to_string(threads * rounds)) << source.label();
}

TEST(WriteLock, ConcurrentUpdatesAreNeverLost) {
    const ScopedStore store;
    // The value is quoted so that it stays a string in the YAML.
    store.write_in_store("config-dev.yml", "url: u\ntoken: t\ndefault_sprint: '0'\n");
    count_concurrently(ConfigSource{ConfigSource::Instance{"dev"}});

    const auto file = store.root() / "own" / "c.yml";
    store.write(file, "url: u\ntoken: t\ndefault_sprint: '0'\n");
    count_concurrently(ConfigSource{ConfigSource::File{file}});
    // Locking the directory leaves nothing in it.
    EXPECT_THAT(ScopedStore::names_in(file.parent_path()), ::testing::ElementsAre("c.yml"));
}

TEST(WriteLock, AnUpdateNeverBringsBackARemovedInstance) {
    const ScopedStore store;
    store.write_in_store("config-dev.yml", "url: u\n");
    const ConfigSource source{ConfigSource::Instance{"dev"}};
    // The file is removed after the source is built but before the update runs.
    std::filesystem::remove(store.store() / "config-dev.yml");
    EXPECT_THROW((void)Config::update(source, [](Config& config) { config.board_name = "b"; }), std::exception);
    // The failed update must not have written the file again.
    EXPECT_FALSE(std::filesystem::exists(store.store() / "config-dev.yml"));
}

}  // namespace
}  // namespace quillet_config
