/*
 * Checks that the store refuses directories another user could control, and files that are not
 * regular files. Each DirectoryCase names the directory to tamper with, how to tamper with it and
 * the reason expected. expect_refused builds a fresh store with one instance and a pointer,
 * applies the tampering, runs every entry of store_uses and looks for a `use <directory>` context
 * and the reason in each failure chain. The owner checks need root to chown and are skipped
 * otherwise. The file tests require the store's own files to be regular files, yet allow a path
 * given to Config::load to be a link.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "quillet_config/config.hpp"
#include "quillet_config/instances.hpp"
#include "quillet_config/write_lock.hpp"
#include "scoped_store.hpp"

namespace quillet_config {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using testing::failure_chain;
using testing::ScopedStore;

// A uid that is not the test's own, used as the foreign owner.
constexpr uid_t other_uid = 65534;
const std::string writable_by_others = "it is writable by other users";
// The reason texts are matched as prefixes of one message in the chain.
const std::string owned_by_another = "it is owned by another user (uid 65534)";

// Every way the store is reached: each must refuse a directory another user controls.
const std::vector<std::pair<std::string, std::function<void()>>> store_uses = {
    {"load an instance", [] { (void)Config::load_from(ConfigSource{ConfigSource::Instance{"dev"}}); }},
    {"read the pointer", [] { (void)instances::Instances::on_disk().read_default_pointer(); }},
    {"list", [] { (void)instances::Instances::on_disk().list(); }},
    {"lock", [] { (void)instances::Instances::on_disk().lock(); }},
};

struct DirectoryCase {
    std::string name;
    std::function<std::filesystem::path(const ScopedStore&)> directory;  // the one tampered with
    std::function<void(const std::filesystem::path&)> tamper;
    std::string reason;
};

void expect_refused(const DirectoryCase& row) {
    const ScopedStore store;
    store.write_in_store("config-dev.yml", "url: u\n");
    store.write_in_store("config.yml", "default: dev\n");
    const auto directory = row.directory(store);
    // Tampering happens after the files are written, because writing is what creates the store
    // directory being tampered with.
    row.tamper(directory);
    for (const auto& [use, call] : store_uses) {
        const auto chain = failure_chain(call);
        // Contains, rather than an exact match, leaves the other messages of each chain free.
        EXPECT_THAT(chain, Contains("use " + directory.string())) << row.name << ": " << use;
        EXPECT_THAT(chain, Contains(StartsWith(row.reason))) << row.name << ": " << use;
    }
}

std::filesystem::path store_directory(const ScopedStore& store) { return store.store(); }
// The configuration home is the store's parent, so its ownership and mode are checked too.
std::filesystem::path configuration_home(const ScopedStore& store) { return store.store().parent_path(); }

// An ASSERT inside a void helper returns only from this helper on failure, not from the calling
// test.
void set_mode(const std::filesystem::path& directory, mode_t mode) { ASSERT_EQ(::chmod(directory.c_str(), mode), 0); }

// A socket bound at the path; it stays there once its descriptor is closed.
void bind_socket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path also needs room for the terminating NUL, so the path must be strictly shorter than
    // its size.
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // bind creates the socket file at the path.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

TEST(StoreDirectories, AreRefusedWhenOthersCanWriteThem) {
    // The sticky bit does not make a world-writable store acceptable.
    for (const DirectoryCase& row : std::vector<DirectoryCase>{
             {"store 0777", store_directory, [](const auto& d) { set_mode(d, 0777); }, writable_by_others},
             {"sticky store", store_directory, [](const auto& d) { set_mode(d, 01777); }, writable_by_others},
             {"home 0777", configuration_home, [](const auto& d) { set_mode(d, 0777); }, writable_by_others},
         }) {
        expect_refused(row);
    }
}

TEST(StoreDirectories, AreRefusedWhenAnotherUserOwnsThem) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a directory away";
    }
    const auto give_away = [](const std::filesystem::path& directory) {
        ASSERT_EQ(::chown(directory.c_str(), other_uid, other_uid), 0);
    };
    for (const DirectoryCase& row : std::vector<DirectoryCase>{
             {"store", store_directory, give_away, owned_by_another},
             {"home", configuration_home, give_away, owned_by_another},
         }) {
        expect_refused(row);
    }
}

TEST(StoreDirectories, AStoreOfTheUsersOwnIsUsed) {
    const ScopedStore store;
    store.write_in_store("config-dev.yml", "url: u\n");
    set_mode(store.store(), 0750);  // group access is the user's choice
    // Mode 0750 gives others no write access, so both loading and listing work.
    EXPECT_EQ(Config::load_active(std::nullopt, std::string("dev")).first.url, "u");
    EXPECT_THAT(instances::Instances::on_disk().list(), ElementsAre("dev"));
}

TEST(ConfigurationFiles, StoreLinksDirectoriesDevicesAndSocketsAreNotRead) {
    const ScopedStore store;
    const auto instance = store.store() / "config-dev.yml";
    const auto socket = store.root() / "socket.yml";
    const auto elsewhere = store.root() / "dev.yml";
    store.write(elsewhere, "url: linked\n");
    // The store must exist for the entries below to be planted inside it.
    std::filesystem::create_directories(store.store());
    struct Case {
        std::string name;
        std::function<void()> plant;
        std::function<void()> load;
        std::vector<std::string> chain;
    };
    const auto from_store = [] { (void)Config::load_active(std::nullopt, std::string("dev")); };
    // The outermost message names the instance and the file it resolved to.
    const std::string in_store = "load instance 'dev' from " + instance.string();
    for (const Case& row : std::vector<Case>{
             {"link in the store", [&] { std::filesystem::create_symlink(elsewhere, instance); }, from_store,
              {in_store, "read " + instance.string(), "it is a symbolic link, not a regular file"}},
             {"directory in the store", [&] { std::filesystem::create_directory(instance); }, from_store,
              {in_store, "read " + instance.string(), "it is a directory, not a regular file"}},
             {"device as --config", [] {}, [] { (void)Config::load("/dev/zero"); },
              {"read /dev/zero", "it is a character device, not a regular file"}},
             // Its open fails before it could be looked at, yet it is there.
             {"socket as --config", [&] { bind_socket(socket); }, [&] { (void)Config::load(socket); },
              {"read " + socket.string(), "it is a socket, not a regular file"}},
         }) {
        // Each row starts from an empty slot at the instance path, removing whatever the previous
        // row planted.
        std::filesystem::remove_all(instance);
        row.plant();
        // The whole chain is pinned: the load context, a `read <path>` context and the file type
        // found.
        EXPECT_THAT(failure_chain(row.load), ::testing::ElementsAreArray(row.chain)) << row.name;
    }

    // A file the user names may be a link.
    const auto link = store.root() / "link.yml";
    std::filesystem::create_symlink(elsewhere, link);
    // Config::load follows the link and reads the url in its target.
    EXPECT_EQ(Config::load(link).url, "linked");
}

TEST(StoreLock, WaitsOnlyAsLongAsItIsAllowed) {
    const ScopedStore store;
    const auto held = instances::Instances::on_disk().lock();
    // A second Instances on the same directory, allowed to wait 30 ms while `held` keeps the lock.
    const instances::Instances impatient(store.store(), std::chrono::milliseconds(30));
    // The attempt fails after its wait, with a `lock <directory>` context above the store's
    // wording.
    EXPECT_THAT(failure_chain([&] { (void)impatient.lock(); }),
                ElementsAre("lock " + store.store().string(), "the instance store is locked by another process"));

    const auto directory = store.root();
    // WriteLock's second argument describes the locked thing in its messages.
    const WriteLock user_file_lock(directory, "the directory");
    // The second lock on the same directory fails even within one process.
    EXPECT_THAT(failure_chain([&] { const WriteLock second(directory, "the directory", std::chrono::milliseconds(30)); }),
                ElementsAre("lock " + directory.string(), "the directory is locked by another process"));
}

}  // namespace
}  // namespace quillet_config
