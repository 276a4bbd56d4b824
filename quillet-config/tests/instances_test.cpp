/*
 * Tests Instances, the on-disk store that holds instance files named `config-<name>.yml` and the
 * default pointer `config.yml`, inside a ScopedStore configuration home. on_disk finds the store
 * from XDG_CONFIG_HOME or HOME; list, read_default_pointer, write_default_pointer, remove and
 * resolve all work on that directory. Writing and removing take a lock object, so each such test
 * calls lock() first and passes the result along. Name validation guards every call checked here
 * that builds a path, while list reports every matching file name, even names the rule refuses.
 */
#include "quillet_config/instances.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scoped_store.hpp"

namespace quillet_config::instances {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::failure_chain;
using testing::ScopedStore;

TEST(ConfigurationHome, FallsBackToHomeWhenXdgIsUnsetOrEmpty) {
    const ScopedStore store;
    // With the ScopedStore's XDG_CONFIG_HOME set, the store is its `quillet` subdirectory.
    EXPECT_EQ(Instances::on_disk().directory(), store.store());
    // An empty XDG_CONFIG_HOME counts as unset, so HOME/.config is used instead.
    ScopedStore::set("XDG_CONFIG_HOME", "");
    ScopedStore::set("HOME", "/somewhere");
    EXPECT_EQ(Instances::on_disk().directory(), std::filesystem::path("/somewhere/.config/quillet"));
    ScopedStore::set("HOME", std::nullopt);
    // With neither variable usable, on_disk itself fails with a single message.
    EXPECT_THAT(failure_chain([] { (void)Instances::on_disk(); }), ElementsAre("HOME not set"));
}

TEST(InstanceStore, ListsInstanceFilesInByteOrder) {
    const ScopedStore store;
    const auto instances = Instances::on_disk();
    // A store directory that does not exist lists as empty rather than failing.
    EXPECT_THAT(instances.list(), IsEmpty());  // no store directory yet
    // Only `config-<name>.yml` counts. `config.yml` is the pointer, `.yaml` and unrelated files
    // are ignored, and `config-.yml` yields the empty name.
    for (const char* file : {"config-prod9.yml", "config-prod10.yml", "config.yml", "config-.yml",
                             "config-old.yaml", "notes.txt", "config-Upper.yml"}) {
        store.write_in_store(file, "url: x\n");
    }
    // Names are in byte order, not numeric or case-insensitive order: the empty name comes first,
    // uppercase before lowercase, and `prod10` before `prod9`.
    EXPECT_THAT(instances.list(), ElementsAre("", "Upper", "prod10", "prod9"));
}

TEST(InstanceStore, ReadsTheDefaultPointer) {
    const ScopedStore store;
    const auto instances = Instances::on_disk();
    // No pointer file means no default.
    EXPECT_EQ(instances.read_default_pointer(), std::nullopt);
    // The pointer value is trimmed but not validated. Blank text, a missing `default` key and a
    // blank value all give nullopt, and other keys are ignored whatever their shape.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"default: prod\n", "prod"},
        {"default: '  spaced  '\nother: [1]\n", "spaced"},
        {"default: NotChecked\n", "NotChecked"},
        {" \n\t\n", std::nullopt},
        {"other: x\n", std::nullopt},
        {"default: '   '\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        store.write_in_store("config.yml", text);
        EXPECT_EQ(instances.read_default_pointer(), expected) << text;
    }
    store.write_in_store("config.yml", "default: a\ndefault: b\n");
    const auto chain = failure_chain([&] { (void)instances.read_default_pointer(); });
    // A duplicate `default` is an error, and the chain adds a `parse <path>` context above the
    // reader's message.
    ASSERT_EQ(chain.size(), 2U);
    EXPECT_EQ(chain[0], "parse " + (store.store() / "config.yml").string());
    EXPECT_THAT(chain[1], StartsWith("duplicate field `default`"));
}

TEST(InstanceStore, WritesTheDefaultPointerCreatingTheStore) {
    const ScopedStore store;
    const auto instances = Instances::on_disk();
    // write_default_pointer takes the held lock as an argument, so the lock is taken first and
    // kept for all the writes below.
    const auto lock = instances.lock();
    instances.write_default_pointer("prod", lock);
    // An ordinary name is written unquoted.
    EXPECT_EQ(ScopedStore::read(instances.default_pointer_path()), "default: prod\n");
    instances.write_default_pointer("yes", lock);  // a valid name that reads as a truth value unquoted
    // A name YAML would read as a boolean is single-quoted, so reading it back gives the same
    // string.
    EXPECT_EQ(ScopedStore::read(instances.default_pointer_path()), "default: 'yes'\n");
    EXPECT_EQ(instances.read_default_pointer(), "yes");
    // An invalid name is refused before anything is written, so the previous pointer survives.
    EXPECT_THAT(failure_chain([&] { instances.write_default_pointer("../evil", lock); }),
                ElementsAre("instance name must start with a lowercase letter: '../evil'"));
    EXPECT_EQ(instances.read_default_pointer(), "yes");
}

TEST(InstanceStore, RemovesOnlyValidExistingInstances) {
    const ScopedStore store;
    const auto instances = Instances::on_disk();
    store.write_in_store("config-dev.yml", "url: x\n");
    store.write_in_store("config.yml", "default: dev\n");
    const auto lock = instances.lock();
    // remove checks the name rule first and only then whether the file exists.
    EXPECT_THAT(failure_chain([&] { instances.remove("Dev", lock); }),
                ElementsAre("instance name must start with a lowercase letter: 'Dev'"));
    EXPECT_THAT(failure_chain([&] { instances.remove("prod", lock); }), ElementsAre("instance 'prod' does not exist"));
    instances.remove("dev", lock);
    EXPECT_FALSE(instances.instance_exists("dev"));
    EXPECT_EQ(instances.read_default_pointer(), "dev");  // clearing it is the caller's business
}

TEST(InstanceStore, NeverTurnsAnInvalidNameIntoAPath) {
    const ScopedStore store;
    const auto instances = Instances::on_disk();
    // A file outside the store, which a name that escaped the store path could reach.
    store.write(store.root() / "config" / "config-x.yml", "url: outside\n");
    // The names contain a path separator, are dot-only or hidden, are empty or blank, or contain a
    // NUL byte, which the length-taking std::string constructor keeps.
    for (const std::string& name : std::vector<std::string>{"../x", "x/y", ".", "..", ".hidden", "", " \t", std::string("a\0b", 3)}) {
        // Building a path and checking existence both throw quillet_client::Error for these names
        // rather than returning an answer.
        EXPECT_THROW((void)instances.instance_path(name), quillet_client::Error) << name;
        EXPECT_THROW((void)instances.instance_exists(name), quillet_client::Error) << name;
    }
    // Names the name rule refuses are still file names inside the store.
    store.write_in_store("config-Upper.yml", "url: u\n");
    EXPECT_TRUE(instances.instance_exists("Upper"));
    // A dot inside a name is accepted when building a path, even though the name rule would refuse
    // it.
    EXPECT_EQ(instances.instance_path("a.b"), store.store() / "config-a.b.yml");
}

TEST(InstanceStore, ResolvesFlagThenEnvironmentThenPointer) {
    const ScopedStore store;
    const auto instances = Instances::on_disk();
    // With no flag, no environment value and no pointer, resolve fails with a hint to log in.
    EXPECT_THAT(failure_chain([&] { (void)instances.resolve(std::nullopt); }),
                ElementsAre("no instance configured. Run `qlt auth login --base-url <url>` to create one."));
    store.write_in_store("config.yml", "default: main\n");
    EXPECT_EQ(instances.resolve(std::nullopt), "main");
    // QUILLET_INSTANCE takes precedence over the pointer and is trimmed.
    ScopedStore::set("QUILLET_INSTANCE", " env ");
    EXPECT_EQ(instances.resolve(std::nullopt), "env");
    EXPECT_EQ(instances.resolve(" flag "), "flag");
    // A blank flag is skipped, so resolve falls back to the environment.
    EXPECT_EQ(instances.resolve("  "), "env");
    // A broken pointer fails even when a name is given.
    store.write_in_store("config.yml", "- not a mapping\n");
    const auto chain = failure_chain([&] { (void)instances.resolve("flag"); });
    ASSERT_FALSE(chain.empty());
    // Only the leading parse context is pinned; the messages below it come from the reader.
    EXPECT_THAT(chain[0], StartsWith("parse "));
}

}  // namespace
}  // namespace quillet_config::instances
