/*
 * Tests the file helpers against a real directory. write_file and AtomicFile stream into a
 * temporary beside the target and rename it on commit, except for FIFOs, devices and descriptors
 * written through. Links are followed, replaced or refused as the options and the shared-directory
 * rule decide, and read_file applies byte limits, ownership checks and waits for pipes. Each test
 * gets the FilesTest fixture, whose directory begins with config and home entries that listings
 * either expect or remove first. Cases that need root or device creation skip themselves
 * otherwise.
 */
#include "quillet_client/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>

#include "failure_chain.hpp"
#include "temp_home.hpp"

namespace quillet_client::files {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Members are built in declaration order, so TempHome makes its directory under the runner's umask
// before the constructor sets 022. Every test then starts with new files at 0644, and the
// destructor restores the saved mask.
class FilesTest : public ::testing::Test {
protected:
    FilesTest() : saved_umask_(::umask(022)) {}
    ~FilesTest() override { ::umask(saved_umask_); }

    [[nodiscard]] std::filesystem::path path(const std::string& name) const { return home_.root() / name; }

    static void put(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string get(const std::filesystem::path& file) {
        std::ifstream input(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }
    // lstat describes a link itself rather than its target. Masking with 07777 keeps the
    // permission, setuid, setgid and sticky bits and drops the file type.
    static unsigned mode(const std::filesystem::path& file) {
        struct stat info {};
        EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
        return info.st_mode & 07777;
    }
    // Everything in the fixture's directory, so a temporary left behind shows.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(home_.root())) {
            found.push_back(entry.path().filename().string());
        }
        // Sorting makes ElementsAre checks independent of directory order. A temporary's leading
        // dot sorts it before the lowercase names used here.
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    qlt::testing::TempHome home_;
    mode_t saved_umask_;
};

using quillet_client::testing::failure_chain;

TEST_F(FilesTest, ModesFollowTheAccessRule) {
    // config and home are removed so that the final listing holds only the files written here.
    std::filesystem::remove_all(path("config"));
    std::filesystem::remove_all(path("home"));
    write_file(path("new"), "x");
    EXPECT_EQ(mode(path("new")), 0644U);  // 0666 less the umask
    ::chmod(path("new").c_str(), 0751);
    // The 0751 set just before survives this rewrite. owner_only below then forces 0600 over it.
    write_file(path("new"), "y");
    EXPECT_EQ(mode(path("new")), 0751U);  // a replaced file keeps its mode
    write_file(path("new"), "z", {Access::owner_only});
    EXPECT_EQ(mode(path("new")), 0600U);
    ::umask(077);
    // Under umask 077 a new file gets 0666 & ~077 = 0600 even without owner_only.
    write_file(path("private"), "x");
    EXPECT_EQ(mode(path("private")), 0600U);
    write_file(path("secret"), "x", {Access::owner_only});
    EXPECT_EQ(mode(path("secret")), 0600U);
    EXPECT_EQ(get(path("new")), "z");
    // No temporary is left behind by any of the four writes.
    EXPECT_THAT(names(), ElementsAre("new", "private", "secret"));
}

TEST_F(FilesTest, AFollowedLinkSurvivesAndAReplacedOneIsCutLoose) {
    std::filesystem::create_directories(path("real"));
    put(path("real/target"), "old");
    ::chmod(path("real/target").c_str(), 0640);
    std::filesystem::create_symlink("real/target", path("hop"));
    std::filesystem::create_symlink("hop", path("link"));  // a chain of relative links

    // The write goes through both relative links to real/target, keeping the link in place and the
    // target at 0640.
    write_file(path("link"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
    EXPECT_EQ(get(path("real/target")), "new");
    EXPECT_EQ(mode(path("real/target")), 0640U);
    EXPECT_EQ(resolve_links(path("link")), path("real/target"));

    std::filesystem::create_symlink("real/not-yet", path("dangling"));
    // A dangling link is followed as well, and its missing target is created.
    write_file(path("dangling"), "made");
    EXPECT_EQ(get(path("real/not-yet")), "made");

    // Links::replace puts a regular file where the link was and leaves its former target
    // untouched.
    write_file(path("link"), "own", {Access::owner_only, Links::replace});
    EXPECT_FALSE(std::filesystem::is_symlink(path("link")));
    EXPECT_EQ(get(path("link")), "own");
    EXPECT_EQ(get(path("real/target")), "new");

    // A link naming itself never resolves; the single message must mention a symbolic link.
    std::filesystem::create_symlink("loop", path("loop"));
    EXPECT_THAT(failure_chain([&] { write_file(path("loop"), "x"); }), ElementsAre(HasSubstr("symbolic link")));
}

TEST_F(FilesTest, AStreamedFileAppearsOnlyWhenCommitted) {
    std::filesystem::remove_all(path("config"));
    std::filesystem::remove_all(path("home"));
    put(path("out"), "old");
    {
        // Until commit, writes land in a temporary. The old content stays readable, and the
        // directory holds the target plus one temporary, which sorts first.
        AtomicFile file(path("out"));
        file.write("part one, ");
        file.write("part two");
        EXPECT_EQ(get(path("out")), "old");
        const auto during = names();
        ASSERT_EQ(during.size(), 2U);
        EXPECT_TRUE(is_temporary_name(during[0])) << during[0];
        file.commit();
    }
    EXPECT_EQ(get(path("out")), "part one, part two");
    {
        AtomicFile file(path("out"));
        file.write("cut short");
    }  // dropped without commit, as when a download fails
    {
        // abort discards the temporary, and any later write throws Error.
        AtomicFile file(path("out"));
        file.write("refused");
        file.abort();
        EXPECT_THROW(file.write("more"), Error);
    }
    // Neither the dropped file nor the aborted one touched out, and neither left a temporary.
    EXPECT_EQ(get(path("out")), "part one, part two");
    EXPECT_THAT(names(), ElementsAre("out"));

    std::filesystem::create_directories(path("dir"));
    std::filesystem::create_symlink("dir", path("to-dir"));
    // A directory is refused whether links are followed or refused, and also when reached through
    // a link.
    for (const Links links : {Links::follow, Links::refuse}) {
        EXPECT_THAT(failure_chain([&] { AtomicFile onto_directory(path("dir"), {Access::usual, links}); }),
                    ElementsAre("Is a directory"));
    }
    EXPECT_THAT(failure_chain([&] { AtomicFile onto_directory(path("to-dir")); }), ElementsAre("Is a directory"));
    std::filesystem::remove(path("to-dir"));
    EXPECT_THAT(names(), ElementsAre("dir", "out"));

    // A missing parent fails while the temporary is created, before anything is written.
    EXPECT_THAT(failure_chain([&] { write_file(path("missing/out"), "x"); }),
                ElementsAre("create temporary file: No such file or directory"));
}

// Links another user planted in a shared directory, as root makes them: followed only where
// the kernel's fs.protected_symlinks would follow them, and never under Links::refuse.
TEST_F(FilesTest, LinksInSharedDirectoriesFollowTheKernelsRule) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    constexpr uid_t other = 54321;  // no account has it
    // An ASSERT inside these lambdas ends only the lambda, not the test.
    const auto directory = [&](const std::string& name, mode_t mode, uid_t owner) {
        std::filesystem::create_directories(path(name));
        ASSERT_EQ(::chmod(path(name).c_str(), mode), 0);
        ASSERT_EQ(::chown(path(name).c_str(), owner, owner), 0);
    };
    const auto link = [&](const std::string& name, const std::string& to, uid_t owner) {
        std::filesystem::create_symlink(to, path(name));
        ASSERT_EQ(::lchown(path(name).c_str(), owner, owner), 0);
    };
    directory("victim", 0700, 0);
    // shared is sticky and world-writable, the case the rule restricts. theirs belongs to the
    // link's owner, open is not sticky and sticky is not world-writable, so links in those three
    // are followed.
    directory("shared", 01777, 0);
    directory("theirs", 01777, other);
    directory("open", 0777, 0);
    directory("sticky", 01770, 0);
    link("shared/mine", "../victim/keys", 0);
    link("shared/planted", "../victim/keys", other);
    link("shared/dangling", "../victim/new-file", other);
    link("theirs/planted", "../victim/keys", other);
    link("open/planted", "../victim/keys", other);
    link("sticky/planted", "../victim/keys", other);
    link("hop", "shared/planted", 0);

    enum class Outcome { written, refused, link_refused };
    struct Case {
        std::string name;
        Links links;
        Outcome outcome;
    };
    const Case cases[] = {
        {"shared/mine", Links::follow, Outcome::written},
        {"shared/planted", Links::follow, Outcome::refused},
        {"shared/dangling", Links::follow, Outcome::refused},
        {"hop", Links::follow, Outcome::refused},  // a later link of the chain counts too
        {"theirs/planted", Links::follow, Outcome::written},  // the directory's owner made it
        {"open/planted", Links::follow, Outcome::written},    // not sticky
        {"sticky/planted", Links::follow, Outcome::written},  // not writable by all
        {"shared/mine", Links::refuse, Outcome::link_refused},
        {"shared/dangling", Links::refuse, Outcome::link_refused},
    };
    for (const Case& c : cases) {
        // Reset each round, so a write in one case cannot mask a refusal in the next.
        put(path("victim/keys"), "secret");
        // SymbolicLink marks a refusal by Links::refuse, and Refused marks one by the
        // shared-directory rule. The latter must name the planted link's owner.
        try {
            write_file(path(c.name), "new", {Access::usual, c.links});
            EXPECT_EQ(c.outcome, Outcome::written) << c.name;
        } catch (const SymbolicLink&) {
            EXPECT_EQ(c.outcome, Outcome::link_refused) << c.name;
        } catch (const Refused& error) {
            EXPECT_EQ(c.outcome, Outcome::refused) << c.name;
            EXPECT_THAT(error.message(), HasSubstr("(uid 54321)")) << c.name;
        }
        EXPECT_EQ(get(path("victim/keys")), c.outcome == Outcome::written ? "new" : "secret") << c.name;
        // Following the dangling link would create victim/new-file. Every case must leave it
        // absent and every link in place.
        EXPECT_FALSE(std::filesystem::exists(path("victim/new-file"))) << c.name;
        EXPECT_TRUE(std::filesystem::is_symlink(path(c.name))) << c.name;
    }
    // lexists looks at the entry itself, so a dangling link counts and an absent name does not.
    EXPECT_TRUE(lexists(path("shared/dangling")));
    EXPECT_FALSE(lexists(path("shared/absent")));
}

// A rename would put a regular file in the place of a device or a FIFO.
TEST_F(FilesTest, ADeviceOrAFifoIsWrittenIntoNotReplaced) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo", path("to-fifo"));
    // The FIFO is reached by name under Links::refuse and through a link under Links::follow; both
    // ways must write into it.
    for (const auto& [name, links] : {std::pair{"fifo", Links::refuse}, {"to-fifo", Links::follow}}) {
        // A reader is there first, so opening it to write does not wait.
        const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        write_file(path(name), "into the pipe", {Access::owner_only, links});
        std::array<char, 64> buffer{};
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(::read(reader, buffer.data(), buffer.size()))),
                  "into the pipe");
        ::close(reader);
        EXPECT_TRUE(std::filesystem::is_fifo(path("fifo"))) << name;
    }
    // No temporary appears, and the FIFO keeps its type and its 0600 mode.
    EXPECT_THAT(names(), ElementsAre("config", "fifo", "home", "to-fifo"));
    EXPECT_EQ(mode(path("fifo")), 0600U);

    // A device of its own, as the system's could be replaced by a fault.
    if (::mknod(path("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        // mknod needs privileges that some environments withhold.
        GTEST_SKIP() << "no devices can be made here";
    }
    // The write's own error surfaces, while the device is neither replaced nor joined by a
    // temporary.
    EXPECT_THAT(failure_chain([&] { write_file(path("full"), "x"); }), ElementsAre("write: No space left on device"));
    EXPECT_TRUE(std::filesystem::is_character_file(path("full")));
    EXPECT_THAT(names(), ElementsAre("config", "fifo", "full", "home", "to-fifo"));
}

// /dev/stdout in a pipeline is a link of /proc naming no path ("pipe:[42]"): the pipe is
// written into, directly or through a link of the user's own.
TEST_F(FilesTest, APipeReachedThroughProcIsWrittenInto) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe(ends.data()), 0);
    // The write end is named through /proc, and then through a link of the user's own to that
    // name.
    const std::string through_proc = "/proc/self/fd/" + std::to_string(ends[1]);
    std::filesystem::create_symlink(through_proc, path("out"));
    for (const std::string& name : {through_proc, path("out").string()}) {
        write_file(name, "piped");
        std::array<char, 16> buffer{};
        const ssize_t got = ::read(ends[0], buffer.data(), buffer.size());
        // std::max keeps a failed read's -1 from being cast to a huge size.
        EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "piped") << name;
    }
    ::close(ends[0]);
    ::close(ends[1]);
    // out is still the link; no file or temporary took its place.
    EXPECT_THAT(names(), ElementsAre("config", "home", "out"));
}

// /dev/stdout and the like are links of /proc/self/fd or /proc/thread-self/fd, which a write
// may go through rather than reopen; a closed one is named too, so that it is refused as such.
TEST_F(FilesTest, NamedDescriptorsAreFoundThroughAnyChainOfLinks) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe(ends.data()), 0);
    const std::string write_end = std::to_string(ends[1]);
    put(path("plain"), "x");
    std::filesystem::create_symlink("/dev/stderr", path("to-stderr"));
    std::filesystem::create_symlink("/dev/fd/" + write_end, path("to-pipe"));
    // dup then close yields a descriptor number that is now closed but still has a name to
    // resolve.
    const int closed = ::dup(ends[1]);
    ::close(closed);
    // Each name maps to the descriptor it ends at, through /dev/fd, the process's /proc entries
    // and chains of links. fdinfo, ordinary files, absent paths and /dev/null give none.
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"/dev/stdout", 1},
        {path("to-stderr"), 2},
        {"/dev/fd/" + write_end, ends[1]},
        {"/proc/self/fd/" + write_end, ends[1]},
        {"/proc/" + std::to_string(::getpid()) + "/fd/" + write_end, ends[1]},
        {"/proc/thread-self/fd/" + write_end, ends[1]},
        {path("to-pipe"), ends[1]},
        {"/dev/fd/" + std::to_string(closed), closed},
        {"/proc/thread-self/fd/" + std::to_string(closed), closed},
        {"/proc/self/fdinfo/" + write_end, std::nullopt},
        {path("plain"), std::nullopt},
        {path("absent"), std::nullopt},
        {"/dev/null", std::nullopt},
    };
    for (const auto& [name, descriptor] : cases) {
        EXPECT_EQ(named_descriptor(name), descriptor) << name;
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

// `qlt ... --output /dev/stdout >> log` must add to the log, not put a new file in its place.
TEST_F(FilesTest, ANamedDescriptorIsWrittenThroughNotReplaced) {
    put(path("log"), "kept\n");
    struct stat before {};
    ASSERT_EQ(::stat(path("log").c_str(), &before), 0);
    // An appending descriptor, as a shell's >> opens one.
    const int appending = ::open(path("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    // A second descriptor, only for writes_into to reject; opening it also creates plain.
    const int other = ::open(path("plain").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string named = "/dev/fd/" + std::to_string(appending);
    // NamedDescriptors::written_through makes AtomicFile write into the named descriptor itself
    // instead of a temporary.
    const WriteOptions through{Access::usual, Links::follow, NamedDescriptors::written_through};
    {
        AtomicFile failed(named, through);
        failed.write("arrived, ");
        EXPECT_TRUE(failed.writes_into(appending));
        EXPECT_FALSE(failed.writes_into(other));
    }  // dropped, as when a download fails: what arrived stays
    {
        AtomicFile file(named, through);
        file.write("then all");
        file.commit();
    }
    // Bytes of the dropped file stay, because they went straight into the log.
    EXPECT_EQ(get(path("log")), "kept\narrived, then all");
    struct stat after {};
    ASSERT_EQ(::stat(path("log").c_str(), &after), 0);
    // An unchanged inode shows that no rename replaced the log.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_THAT(names(), ElementsAre("config", "home", "log", "plain"));

    // Any other write replaces the file behind the link whole.
    write_file(named, "whole");
    EXPECT_EQ(get(path("log")), "whole");
    ::close(appending);
    ::close(other);

    const int reading = ::open(path("log").c_str(), O_RDONLY);
    // A descriptor opened read-only already fails while the AtomicFile is constructed, with the
    // write error.
    EXPECT_THAT(failure_chain([&] { AtomicFile file("/dev/fd/" + std::to_string(reading), through); }),
                ElementsAre("write: Bad file descriptor"));
    ::close(reading);
}

// A duplicate shares the flags of its descriptor, which another program may have made
// non-blocking: a full pipe is waited on, not given up on.
TEST_F(FilesTest, AFullNonBlockingDescriptorIsWaitedOn) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe(ends.data()), 0);
    // With O_NONBLOCK a full pipe refuses further bytes at once; the write must wait them out
    // instead of failing.
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    const std::string bytes(std::size_t{1} << 20, 'b');  // more than the pipe holds
    std::size_t received = 0;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // so the pipe fills first
        std::array<char, 65536> buffer{};
        for (ssize_t got = 0; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
            // Only the reader thread adds to received, and it is read only after join.
            received += static_cast<std::size_t>(got);
        }
    });
    {
        AtomicFile file("/dev/fd/" + std::to_string(ends[1]), {Access::usual, Links::follow, NamedDescriptors::written_through});
        EXPECT_NO_THROW(file.write(bytes));
        file.commit();
    }
    ::close(ends[1]);
    // Closing the write end first lets the reader reach end of file, so its loop ends and join
    // returns.
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(received, bytes.size());
}

// Another user's FIFO at a shared name would read what we write: refused as the kernel's
// fs.protected_fifos refuses it, while our own FIFO there is written into.
TEST_F(FilesTest, AnotherUsersFifoInASharedDirectoryIsNotWrittenInto) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a FIFO to another user";
    }
    constexpr uid_t other = 54321;  // no account has it
    std::filesystem::create_directories(path("shared"));
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    // Owner 0U is root, the test's own user. The other uid's FIFO must be refused before anything
    // reaches it.
    for (const auto& [name, owner, written] : {std::tuple{"shared/planted", other, false}, {"shared/mine", 0U, true}}) {
        ASSERT_EQ(::mkfifo(path(name).c_str(), 0666), 0);
        ASSERT_EQ(::chown(path(name).c_str(), owner, owner), 0);
        // A reader opened first keeps the write from waiting. Being non-blocking, it reads 0 bytes
        // when nothing came.
        const int reader = ::open(path(name).c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        try {
            write_file(path(name), "attachment", {Access::usual, Links::refuse});
            EXPECT_TRUE(written) << name;
        } catch (const Refused& error) {
            EXPECT_FALSE(written) << name;
            EXPECT_THAT(error.message(), HasSubstr("FIFO of another user (uid 54321)"));
        }
        std::array<char, 64> buffer{};
        const ssize_t got = ::read(reader, buffer.data(), buffer.size());
        EXPECT_EQ(got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : "", written ? "attachment" : "")
            << name;
        ::close(reader);
        // Neither FIFO is replaced, whether written into or refused.
        EXPECT_TRUE(std::filesystem::is_fifo(path(name))) << name;
    }
}

TEST_F(FilesTest, TemporaryNamesAreShortSoAnyFileNameFits) {
    // 255 bytes is the usual longest file name, so a temporary name cannot be made by adding to
    // the target's name.
    const std::string longest(255, 'n');
    write_file(path(longest), "x");
    EXPECT_EQ(get(path(longest)), "x");
    // A temporary name is .qlt-tmp- followed by exactly six characters. None or seven are
    // rejected, as are names lacking the leading dot or the prefix.
    for (const char* name : {".qlt-tmp-a1B2c3", ".qlt-tmp-XXXXXX"}) {
        EXPECT_TRUE(is_temporary_name(name)) << name;
    }
    for (const char* name : {".qlt-tmp-", ".qlt-tmp-abcdefg", "qlt-tmp-abcdef", "config.yml", ".config.yml.tmp-abcdef"}) {
        EXPECT_FALSE(is_temporary_name(name)) << name;
    }
}

TEST_F(FilesTest, ReadsAnyBytesWithinTheLimit) {
    const std::string bytes("\0\xFF\r\n\x1B[2J", 7);
    put(path("binary"), bytes);
    EXPECT_EQ(read_file(path("binary")), bytes);
    // The limit counts bytes: 7 admits the 7-byte content, 6 does not.
    EXPECT_EQ(read_file(path("binary"), {7}), bytes);
    EXPECT_THROW((void)read_file(path("binary"), {6}), Refused);
    // The message gives the limit in a readable unit: 1024 * 1024 shows as 1 MiB, and a limit of 4
    // later shows as 4 bytes.
    EXPECT_THAT(failure_chain([] { (void)read_file("/dev/zero", {1024 * 1024}); }),
                ElementsAre("the file is larger than 1 MiB"));
    EXPECT_THAT(failure_chain([&] { (void)read_file(path("absent")); }),
                ElementsAre("open: No such file or directory"));
}

TEST_F(FilesTest, TrustsOnlyOwnFilesThatOthersCannotWrite) {
    put(path("mine"), "ok");
    EXPECT_EQ(read_file(path("mine"), {std::nullopt, Trust::own}), "ok");
    ::chmod(path("mine").c_str(), 0646);
    // 0646 lets others write. The default options still read the file, while Trust::own refuses
    // it.
    EXPECT_EQ(read_file(path("mine")), "ok");
    EXPECT_THAT(failure_chain([&] { (void)read_file(path("mine"), {std::nullopt, Trust::own}); }),
                ElementsAre(StartsWith("it is writable by other users")));
    if (::geteuid() == 0) {  // only root can give a file away
        put(path("theirs"), "planted");
        ASSERT_EQ(::chown(path("theirs").c_str(), 65534, 65534), 0);
        // Under Trust::own a file owned by another uid is refused as well.
        EXPECT_THROW((void)read_file(path("theirs"), {std::nullopt, Trust::own}), Refused);
    }
}

// Read as a --config file is: a pipe waits for its end, up to the wait given.
ReadOptions reading_pipes(std::chrono::milliseconds wait) {
    // Kind::file_or_pipe admits pipes, and the wait passed last bounds how long a pipe may take to
    // reach its end.
    return {std::nullopt, Trust::anyone, Kind::file_or_pipe, ReadLinks::follow, wait};
}

std::string fd_path(int fd) { return "/dev/fd/" + std::to_string(fd); }

TEST_F(FilesTest, APipeIsReadToItsEndAsAFile) {
    const ReadOptions patient = reading_pipes(std::chrono::seconds(10));
    put(path("plain"), "url: u\n");
    EXPECT_EQ(read_file(path("plain"), patient), "url: u\n");

    // An anonymous pipe, as `<(...)` and /dev/stdin name one, whose writer has closed it.
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe(ends.data()), 0);
    ASSERT_EQ(::write(ends[1], "url: p\n", 7), 7);
    ::close(ends[1]);
    // A pipe whose writer has closed is read to its end through its /dev/fd name.
    EXPECT_EQ(read_file(fd_path(ends[0]), patient), "url: p\n");
    ::close(ends[0]);

    // A FIFO reads empty until its writer comes, which is not its end.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // put blocks while opening the FIFO until read_file opens it for reading.
    std::thread writer([&] { put(path("fifo"), "url: late\n"); });
    std::string read;
    EXPECT_NO_THROW(read = read_file(path("fifo"), patient));
    const int release = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);  // for a writer still waiting
    writer.join();
    ::close(release);
    EXPECT_EQ(read, "url: late\n");
}

TEST_F(FilesTest, APipeThatDoesNotEndInTimeIsRefused) {
    const ReadOptions impatient = reading_pipes(std::chrono::milliseconds(50));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // No writer ever opened the FIFO, which gets its own message.
    EXPECT_THAT(failure_chain([&] { (void)read_file(path("fifo"), impatient); }),
                ElementsAre("nothing was written to it within 50 ms"));

    // Both ends held here: a writer that wrote but never closes.
    const int held = ::open(path("fifo").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::write(held, "url: u", 6), 6);
    // O_RDWR keeps a writer open, so no end of file comes. The message differs from the one given
    // when no writer came.
    EXPECT_THAT(failure_chain([&] { (void)read_file(path("fifo"), impatient); }),
                ElementsAre("it did not end within 50 ms"));
    ::close(held);

    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe(ends.data()), 0);
    ASSERT_EQ(::write(ends[1], "12345", 5), 5);
    ::close(ends[1]);
    ReadOptions capped = impatient;
    // Five bytes against a limit of 4: the size limit holds for pipes too.
    capped.max_bytes = 4;
    EXPECT_THAT(failure_chain([&] { (void)read_file(fd_path(ends[0]), capped); }),
                ElementsAre("the file is larger than 4 bytes"));
    ::close(ends[0]);
}

TEST_F(FilesTest, OnlyRegularFilesAndPipesAreReadAsFiles) {
    std::filesystem::create_directories(path("directory"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        Kind kind;
        std::string reason;
    };
    // Kinds the options do not admit are refused at once, naming what was found.
    for (const Case& c : std::vector<Case>{
             {"/dev/zero", Kind::file_or_pipe, "it is a character device, not a regular file"},
             {path("directory"), Kind::file_or_pipe, "it is a directory, not a regular file"},
             {path("fifo"), Kind::regular_file, "it is a FIFO, not a regular file"},  // at once, no writer awaited
         }) {
        ReadOptions options = reading_pipes(std::chrono::seconds(10));
        options.kind = c.kind;
        EXPECT_THAT(failure_chain([&] { (void)read_file(c.path, options); }), ElementsAre(c.reason)) << c.path;
    }
}

// Another user's FIFO at a shared name would feed us what they chose: refused, also through a
// link elsewhere, before anything is read from it.
TEST_F(FilesTest, AnotherUsersFifoInASharedDirectoryIsNotRead) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a FIFO to another user";
    }
    std::filesystem::create_directories(path("shared"));
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    const auto planted = path("shared/planted");
    ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
    ASSERT_EQ(::chown(planted.c_str(), 54321, 54321), 0);
    // The link lies outside the shared directory, but the FIFO it leads to is what gets judged.
    std::filesystem::create_symlink(planted, path("to-planted"));
    const int held = ::open(planted.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::write(held, "url: theirs", 11), 11);
    // Both ways, the message names the FIFO itself, not the link through which it was reached.
    for (const auto& named : {planted, path("to-planted")}) {
        EXPECT_THAT(failure_chain([&] { (void)read_file(named, reading_pipes(std::chrono::seconds(10))); }),
                    ElementsAre(planted.string() + " is a FIFO of another user (uid 54321) in a sticky, "
                                                   "world-writable directory; it is not read"))
            << named;
    }
    std::array<char, 64> buffer{};
    // All 11 bytes still wait in the FIFO, so read_file consumed none of them.
    EXPECT_EQ(::read(held, buffer.data(), buffer.size()), 11);
    ::close(held);
}

}  // namespace
}  // namespace quillet_client::files
