/*
 * Tests the configuration library against real files inside a ScopedStore. It covers the instance
 * file's YAML form and round trip, set_value's keys, write_secure's modes and link handling,
 * refusal of non-regular targets, how load_active chooses a file, the permission and owner checks
 * on store files, the size limit, and store writes that replace planted links and clear leftover
 * temporaries. failure_chain turns a thrown error into its context messages, outermost first, and
 * most tests compare that list exactly.
 */
#include "quillet_config/config.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillet_client/client.hpp"
#include "quillet_config/instances.hpp"
#include "scoped_store.hpp"

namespace quillet_config {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::failure_chain;
using testing::ScopedStore;

// Sprint and board default to empty, which to_yaml leaves out of the output.
Config make_config(std::string url, std::string token, std::string sprint = {}, std::string board = {}) {
    Config config;
    config.url = std::move(url);
    config.token = quillet_client::SecretString(std::move(token));
    config.default_sprint = std::move(sprint);
    config.board_name = std::move(board);
    return config;
}

// Keeps the low twelve mode bits, so a private file compares equal to 0600.
unsigned permissions(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Url and token are written even when empty, as ''. The all-digit board value is quoted, while
// "Sprint 3" is not.
TEST(InstanceFile, WritesUrlAndTokenAlwaysAndDefaultsWhenSet) {
    EXPECT_EQ(make_config("https://a.b", "perm:x").to_yaml(), "url: https://a.b\ntoken: perm:x\n");
    EXPECT_EQ(make_config("", "").to_yaml(), "url: ''\ntoken: ''\n");
    EXPECT_EQ(make_config("u", "t", "Sprint 3", "2024").to_yaml(),
              "url: u\ntoken: t\ndefault_sprint: Sprint 3\nboard_name: '2024'\n");
}

// "tok: en" contains a colon and a space, so reading back the same token shows the writer's
// quoting holds. The empty board reads back as empty.
TEST(InstanceFile, ReadsBackWhatItWrites) {
    const ScopedStore store;
    const auto path = store.root() / "c.yml";
    make_config("https://a.b/", "tok: en", "yes", "").save(path);
    const Config loaded = Config::load(path);
    EXPECT_EQ(loaded.url, "https://a.b/");
    EXPECT_EQ(loaded.token.expose(), "tok: en");
    EXPECT_EQ(loaded.default_sprint, "yes");
    EXPECT_EQ(loaded.board_name, "");
}

// Unknown keys are skipped and "---" is an empty mapping. The broken inputs are no document, a
// repeated key, a sequence and a non-scalar value. Each fails with exactly the parse context plus
// the reader's own message.
TEST(InstanceFile, LoadsPartialFilesAndReportsBrokenOnes) {
    const ScopedStore store;
    const auto path = store.root() / "c.yml";
    store.write(path, "url: https://x\ncolour: red\n");
    EXPECT_EQ(Config::load(path).url, "https://x");
    EXPECT_TRUE(Config::load(path).token.empty());
    store.write(path, "---\n");
    EXPECT_EQ(Config::load(path).url, "");
    for (const char* broken : {"", "token: a\ntoken: b\n", "[1]\n", "url: [x]\n"}) {
        store.write(path, broken);
        const auto chain = failure_chain([&] { (void)Config::load(path); });
        ASSERT_EQ(chain.size(), 2U) << broken;
        EXPECT_EQ(chain[0], "parse " + path.string());
    }
    // A missing file gets a login hint and an OS error beneath it, while load_or_default returns
    // an empty configuration instead.
    const auto missing = store.root() / "missing.yml";
    const auto chain = failure_chain([&] { (void)Config::load(missing); });
    ASSERT_EQ(chain.size(), 2U);
    EXPECT_EQ(chain[0], "config file not found at " + missing.string() +
                            ", please run 'qlt auth login --base-url <url>'");
    EXPECT_EQ(Config::load_or_default(missing).url, "");
}

// A bare scalar is not a mapping. The error must name the expected type without echoing any part
// of the file's value.
TEST(InstanceFile, AFileHoldingOnlyATokenFailsWithoutShowingIt) {
    const ScopedStore store;
    const auto path = store.root() / "c.yml";
    store.write(path, "perm:c2VjcmV0.dG9rZW4=.abcdef\n");
    const auto chain = failure_chain([&] { (void)Config::load(path); });
    ASSERT_EQ(chain.size(), 2U);
    EXPECT_EQ(chain[0], "parse " + path.string());
    EXPECT_THAT(chain[1], StartsWith("invalid type: string, expected struct Config"));
    EXPECT_THAT(chain[1], ::testing::Not(HasSubstr("c2VjcmV0")));
}

// A file that is not UTF-8 surfaces under the same not-found message as a missing file.
TEST(InstanceFile, RejectsFilesThatAreNotUtf8) {
    const ScopedStore store;
    const auto path = store.root() / "c.yml";
    store.write(path, "url: \xFF\n");
    const auto chain = failure_chain([&] { (void)Config::load(path); });
    ASSERT_EQ(chain.size(), 2U);
    EXPECT_THAT(chain[0], StartsWith("config file not found at "));
}

// Keys are exact and case-sensitive, and values are stored unchanged, trailing space included. A
// refused key leaves every field as it was.
TEST(SetValue, MapsTheFourKeysExactly) {
    Config config = make_config("u", "old");
    config.set_value("url", "https://x/ ");
    config.set_value("token", "new");
    config.set_value("sprint", "S1");
    config.set_value("board", "");
    EXPECT_EQ(config.url, "https://x/ ");
    EXPECT_EQ(config.token.expose(), "new");
    EXPECT_EQ(config.default_sprint, "S1");
    EXPECT_EQ(config.board_name, "");
    for (const char* key : {"Token", "default_sprint", "color"}) {
        EXPECT_THAT(failure_chain([&] { config.set_value(key, "v"); }),
                    ElementsAre(std::string("unknown config key: ") + key + " (valid: url, token, sprint, board)"));
    }
    EXPECT_EQ(config.token.expose(), "new");
}

// The parent directories are created, and replacing the file resets its mode from 0644 to 0600.
TEST(SecureWrite, CreatesAndReplacesFilesOwnerOnly) {
    const ScopedStore store;
    const auto path = store.root() / "deep" / "er" / "c.yml";
    write_secure(path, "one\n");
    EXPECT_EQ(ScopedStore::read(path), "one\n");
    EXPECT_EQ(permissions(path), 0600U);
    ::chmod(path.c_str(), 0644);
    write_secure(path, "two\n");
    EXPECT_EQ(ScopedStore::read(path), "two\n");
    EXPECT_EQ(permissions(path), 0600U);
    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, ElementsAre("c.yml"));
}

// The link itself survives; only its target gets the new contents.
TEST(SecureWrite, ReplacesTheTargetOfASymbolicLink) {
    const ScopedStore store;
    const auto target = store.root() / "real.yml";
    const auto link = store.root() / "link.yml";
    store.write(target, "old\n");
    std::filesystem::create_symlink(target, link);
    write_secure(link, "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScopedStore::read(target), "new\n");
}

// A regular file where a directory should be makes creation fail, and the chain names the
// directory that could not be made.
TEST(SecureWrite, ReportsWhatCouldNotBeWritten) {
    const ScopedStore store;
    const auto blocker = store.root() / "file";
    store.write(blocker, "x");
    const auto chain = failure_chain([&] { write_secure(blocker / "sub" / "c.yml", "x"); });
    ASSERT_EQ(chain.size(), 2U);
    EXPECT_EQ(chain[0], "create " + (blocker / "sub").string());
}

// A rename would put a regular file in the place of the user's pipe or device, and writing
// into one would hand the token to its reader: a change is refused before the file is read.
TEST(SecureWrite, RefusesWhatIsNotARegularFileBeforeWriting) {
    const ScopedStore store;
    const auto fifo = store.root() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // so a write into it would not wait
    ASSERT_GE(reader, 0);
    std::filesystem::create_symlink(fifo, store.root() / "to-fifo");
    std::filesystem::create_directories(store.root() / "dir");
    const std::string pipe_reason =
        "it is a FIFO, not a regular file; a configuration read from a pipe cannot be changed";
    // Each target is refused by write_secure and by Config::update with the same two messages. The
    // link to the FIFO is reported as a FIFO because links are followed.
    for (const auto& [path, reason] : std::vector<std::pair<std::filesystem::path, std::string>>{
             {fifo, pipe_reason},
             {store.root() / "to-fifo", pipe_reason},
             {"/dev/null", "it is a character device, not a regular file"},
             {store.root() / "dir", "it is a directory, not a regular file"},
         }) {
        const ConfigSource source{ConfigSource::File{path}};
        const auto refused = ElementsAre("write " + path.string(), reason);
        // Captured by name: clang 14 cannot capture a structured binding.
        EXPECT_THAT(failure_chain([&path = path] { write_secure(path, "token: t\n"); }), refused) << path;
        EXPECT_THAT(failure_chain([&] { (void)Config::update(source, [](Config&) {}); }), refused) << path;
    }
    char byte = 0;
    // A read of 0 bytes on the non-blocking reader means end of file, not waiting data.
    EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written into it
    ::close(reader);
}

// An explicit file wins over an instance name, and the source label is the file's path.
TEST(LoadActive, PrefersTheConfigFileAndIgnoresTheInstance) {
    const ScopedStore store;
    const auto path = store.root() / "single.yml";
    store.write(path, "url: file-url\n");
    const auto [config, source] = Config::load_active(path, std::string("prod"));
    EXPECT_EQ(config.url, "file-url");
    EXPECT_EQ(source.label(), path.string());
}

// The pointer chooses "main", QUILLET_INSTANCE overrides the pointer, and the trimmed instance
// argument overrides both. A missing instance yields a three-message chain: load, not found, then
// the OS error.
TEST(LoadActive, ResolvesTheInstanceAndNamesItInFailures) {
    const ScopedStore store;
    store.write_in_store("config-main.yml", "url: main-url\n");
    store.write_in_store("config-env.yml", "url: env-url\n");
    store.write_in_store("config.yml", "default: main\n");
    EXPECT_EQ(Config::load_active(std::nullopt, std::nullopt).first.url, "main-url");
    ScopedStore::set("QUILLET_INSTANCE", "env");
    const auto [config, source] = Config::load_active(std::nullopt, std::nullopt);
    EXPECT_EQ(config.url, "env-url");
    EXPECT_EQ(source.label(), "instance 'env'");
    EXPECT_EQ(Config::load_active(std::nullopt, std::string(" main ")).second.label(), "instance 'main'");

    const auto missing = store.store() / "config-gone.yml";
    EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::string("gone")); }),
                ElementsAre("load instance 'gone' from " + missing.string(),
                            "config file not found at " + missing.string() +
                                ", please run 'qlt auth login --base-url <url>'",
                            "open: No such file or directory"));
}

// "../x" is refused with the same single message whether it comes from the argument, the
// environment or the pointer, and no load context is added.
TEST(LoadActive, RefusesOnlyNamesThatWouldLeaveTheStore) {
    const ScopedStore store;
    store.write(store.store().parent_path() / "config-x.yml", "url: outside\n");
    const std::string refused = "instance name '../x' cannot be used: it must not start with '.' or contain '/' or a "
                                "NUL character";
    EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::string("../x")); }),
                ElementsAre(refused));
    ScopedStore::set("QUILLET_INSTANCE", "../x");
    EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::nullopt); }), ElementsAre(refused));
    ScopedStore::set("QUILLET_INSTANCE", std::nullopt);
    store.write_in_store("config.yml", "default: ../x\n");
    EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::nullopt); }), ElementsAre(refused));

    // Any other name is used as given: a missing one is reported as missing, an existing one loads.
    const auto missing = store.store() / "config-Missing.yml";
    EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::string("Missing")); }),
                ElementsAre("load instance 'Missing' from " + missing.string(), StartsWith("config file not found at "),
                            "open: No such file or directory"));
    store.write_in_store("config-Upper.yml", "url: upper\n");
    EXPECT_EQ(Config::load_active(std::nullopt, std::string("Upper")).first.url, "upper");
}

// A store file writable by others is refused through the instance path, but loads when the same
// file is named directly.
TEST(LoadActive, RefusesStoreFilesOthersCouldHavePlanted) {
    const ScopedStore store;
    store.write_in_store("config-dev.yml", "url: planted\n");
    const auto file = store.store() / "config-dev.yml";
    ::chmod(file.c_str(), 0646);
    EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::string("dev")); }),
                ElementsAre("load instance 'dev' from " + file.string(), "read " + file.string(),
                            StartsWith("it is writable by other users")));
    // A file the user names is the user's business.
    EXPECT_EQ(Config::load_active(file, std::nullopt).first.url, "planted");

    // Giving the pointer to another user makes the default lookup fail at the pointer read, before
    // any instance is loaded.
    if (::geteuid() == 0) {  // only root can give a file away
        ::chmod(file.c_str(), 0600);
        store.write_in_store("config.yml", "default: dev\n");
        const auto pointer = store.store() / "config.yml";
        ASSERT_EQ(::chown(pointer.c_str(), 65534, 65534), 0);
        EXPECT_THAT(failure_chain([] { (void)Config::load_active(std::nullopt, std::nullopt); }),
                    ElementsAre("read " + pointer.string(), StartsWith("it is owned by another user")));
    }
}

// One MiB of padding plus the url line goes over the limit, and the file is refused while being
// read, not while being parsed.
TEST(Load, RefusesFilesOverOneMebibyte) {
    const ScopedStore store;
    const auto big = store.root() / "big.yml";
    store.write(big, "url: x\n# " + std::string(1024 * 1024, 'p') + "\n");
    EXPECT_THAT(failure_chain([&] { (void)Config::load(big); }),
                ElementsAre("read " + big.string(), "the file is larger than 1 MiB"));
}

// A token containing CR LF is refused by set_value and the old token is kept. A newline set
// directly on the field is still caught when a client is built.
TEST(SetValue, RefusesATokenThatWouldSplitTheHeader) {
    Config config = make_config("u", "old");
    EXPECT_THAT(failure_chain([&] { config.set_value("token", "new\r\nHost: evil.example"); }),
                ElementsAre(HasSubstr("control character")));
    EXPECT_EQ(config.token.expose(), "old");
    config.token = quillet_client::SecretString("from\na-file");
    EXPECT_THROW((void)config.client({}), quillet_client::Error);
}

// With the umask at 0 while the store is created, the 0700 modes must come from the code itself.
// Links planted in the store are replaced rather than followed, so the victim file keeps its
// contents and each store file ends as a private regular file.
TEST(StoreWrites, ReplacePlantedLinksAndKeepTheStorePrivate) {
    const ScopedStore store;
    const auto fresh_home = store.root() / "fresh";
    ScopedStore::set("XDG_CONFIG_HOME", fresh_home.string());
    const mode_t saved = ::umask(0);
    const auto lock = instances::Instances::on_disk().lock();
    ::umask(saved);
    EXPECT_EQ(permissions(fresh_home), 0700U);
    EXPECT_EQ(permissions(fresh_home / "quillet"), 0700U);

    const auto victim = store.root() / "victim";
    store.write(victim, "precious\n");
    std::filesystem::create_symlink(victim, fresh_home / "quillet" / "config-dev.yml");
    std::filesystem::create_symlink(victim, fresh_home / "quillet" / "config.yml");
    make_config("u", "t").save_to(ConfigSource{ConfigSource::Instance{"dev"}}, lock);
    instances::Instances::on_disk().write_default_pointer("dev", lock);
    EXPECT_EQ(ScopedStore::read(victim), "precious\n");
    for (const char* name : {"config-dev.yml", "config.yml"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(fresh_home / "quillet" / name)) << name;
        EXPECT_EQ(permissions(fresh_home / "quillet" / name), 0600U) << name;
    }
}

// Only the store is cleaned, and ".qlt-tmp-notours" survives there, so not every name with that
// prefix is removed. The user's own directory keeps both temporaries.
TEST(StoreWrites, RemoveTemporariesAKilledWriteLeftInTheStoreOnly) {
    const ScopedStore store;
    const auto user_directory = store.root() / "mine";
    for (const auto& directory : {store.store(), user_directory}) {
        store.write(directory / ".qlt-tmp-Ab12Cd", "token: leaked\n");
        store.write(directory / ".qlt-tmp-notours", "x");
    }
    store.write_in_store("config-dev.yml", "url: u\n");
    const auto user_file = ConfigSource{ConfigSource::File{user_directory / "c.yml"}};
    make_config("u", "t").save_to(user_file, lock_source(user_file));
    (void)Config::update(ConfigSource{ConfigSource::Instance{"dev"}}, [](Config&) {});
    EXPECT_THAT(store.names_in(store.store()), ElementsAre(".qlt-tmp-notours", "config-dev.yml"));
    EXPECT_THAT(store.names_in(user_directory), ElementsAre(".qlt-tmp-Ab12Cd", ".qlt-tmp-notours", "c.yml"));
}

// A 240-byte name passes the store-file check, so its length is bounded only by the file system.
TEST(StoreWrites, SaveNamesAsLongAsTheFileSystemAllows) {
    const ScopedStore store;
    const std::string name(240, 'n');  // config-<name>.yml is 251 bytes, within 255
    const ConfigSource source{ConfigSource::Instance{name}};
    make_config("long", "t").save_to(source, lock_source(source));
    EXPECT_EQ(Config::load_active(std::nullopt, name).first.url, "long");
}

// save_to and load_active agree on the instance path, the saved file is private, and list reports
// the new instance.
TEST(SaveTo, WritesTheFileThatLoadActiveReads) {
    const ScopedStore store;
    const ConfigSource source{ConfigSource::Instance{"dev"}};
    make_config("saved", "t").save_to(source, lock_source(source));
    EXPECT_EQ(Config::load_active(std::nullopt, std::string("dev")).first.url, "saved");
    EXPECT_EQ(permissions(store.store() / "config-dev.yml"), 0600U);
    EXPECT_THAT(instances::Instances::on_disk().list(), ElementsAre("dev"));
}

}  // namespace
}  // namespace quillet_config
