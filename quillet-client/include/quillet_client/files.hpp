#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quillet_client/descriptors.hpp"
#include "quillet_client/error.hpp"

// Whole-file reading and writing. A file is never seen half-written: writes go to a new
// temporary file beside the target, which is flushed, given its final permissions and then
// renamed over the target. Failures throw Error with the operating system's message and no
// path; callers add the path as context.
namespace quillet_client::files {

// Who may read a written file.
enum class Access {
    owner_only,  // 0600 whether created or replaced: files holding a secret
    usual,       // a new file gets 0666 less the umask; a replaced file keeps its mode
};

// What a write does when the path is a symbolic link.
enum class Links {
    follow,   // a path the user named: the link's final target is replaced, the link survives (see resolve_links)
    replace,  // a path in a directory of our own: the link itself is replaced, never written through
    refuse,   // a name that came from the tracker: a link there is refused, never resolved
};

// What a write under Links::follow does with a path that names an open descriptor of this
// process (see named_descriptor).
enum class NamedDescriptors {
    followed,         // like any link: a regular file behind it is replaced whole
    written_through,  // through a duplicate of the descriptor, at its offset (appending where it was
                      // opened to append), never replaced: a stream the user sent to /dev/stdout;
                      // a descriptor that is not open is refused
};

struct WriteOptions {
    Access access = Access::usual;
    Links links = Links::follow;
    NamedDescriptors descriptors = NamedDescriptors::followed;
    // The descriptors the process was started with. Under written_through a name of any other
    // one is refused as not open: whatever holds it now, the process opened itself (a socket of
    // libcurl's), not the user.
    quillet_client::descriptors::Inherited inherited{};
};

// A file that exists but is not used: too large, not trusted, of the wrong kind, a link not
// followed, or a pipe that did not end in time.
class Refused : public Error {
public:
    using Error::Error;
};

// A destination under Links::refuse that is a symbolic link.
class SymbolicLink : public Refused {
public:
    using Refused::Refused;
};

// The path that a write under Links::follow replaces: the final target of a chain of
// symbolic links (which need not exist yet), else the path itself. Throws on a link loop, and
// Refused for a link the kernel's fs.protected_symlinks rule would not follow: one in a sticky,
// world-writable directory, owned neither by this user nor by the directory's owner.
[[nodiscard]] std::filesystem::path resolve_links(const std::filesystem::path& path);

// The descriptor of this process that `path` names, itself or through a chain of links, open
// or not: an entry of /proc/self/fd, /proc/thread-self/fd or /dev/fd, as /dev/stdout and
// /dev/stderr are. None for any other path. Throws what resolve_links throws.
[[nodiscard]] std::optional<int> named_descriptor(const std::filesystem::path& path);

// The file a write to `path` lands in (see Links), checked so that a caller can fail before
// it fetches anything: throws SymbolicLink for a link under Links::refuse, the errors of
// resolve_links under Links::follow, and Error "Is a directory" for a directory.
[[nodiscard]] std::filesystem::path destination(const std::filesystem::path& path, Links links);

// Whether anything is at `path`, a dangling symbolic link included: the test of every
// overwrite check. A path whose metadata cannot be read counts as absent.
[[nodiscard]] bool lexists(const std::filesystem::path& path);

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT back on this thread while it lives; one that
// arrives meanwhile is delivered when the previous mask returns. Creating a file and
// registering it with UnlinkOnSignal, or renaming or removing it and releasing it, under one
// of these leaves no moment when a signal finds the file on disk but not in the registry.
class SignalsBlocked {
public:
    SignalsBlocked() noexcept;
    ~SignalsBlocked();
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_{};
};

// While it lives, the path is unlinked if SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the process:
// the handler removes every registered path, puts back the action the signal had before and
// raises it again. A signal the process ignores stays ignored. Throws Error when the path is
// longer than a path can be or too many paths are registered at once.
class UnlinkOnSignal {
public:
    explicit UnlinkOnSignal(std::string path);
    ~UnlinkOnSignal() { release(); }
    UnlinkOnSignal(const UnlinkOnSignal&) = delete;
    UnlinkOnSignal& operator=(const UnlinkOnSignal&) = delete;

    // Deregisters the path now (the file has been renamed or removed).
    void release() noexcept;

private:
    int slot_ = -1;
};

// A file written in pieces: open, write chunks, then commit() to rename it into place.
// Until then the target is untouched; abort(), a failed commit, destruction or a signal that
// ends the process (see UnlinkOnSignal) removes the temporary file. An existing target that
// is neither a regular file nor a directory (a device, a FIFO) cannot be replaced by a rename
// without destroying it: unless under Links::replace, it is written into directly, and
// commit() only closes it. So is a named descriptor under NamedDescriptors::written_through;
// what was written before a failure stays there.
class AtomicFile {
public:
    // Throws what destination() throws, or when the temporary file cannot be created (a
    // missing directory, no access); under written_through, "descriptor N is not open" for a
    // named descriptor that is not (see WriteOptions::inherited).
    explicit AtomicFile(const std::filesystem::path& path, WriteOptions options = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The file that commit() replaces.
    [[nodiscard]] const std::filesystem::path& target() const { return target_; }

    // Whether, until commit(), the bytes go through a named descriptor into the same file
    // (device and inode) as `descriptor` is open on, as a duplicate of standard output does.
    [[nodiscard]] bool writes_into(int descriptor) const;

    void write(std::string_view bytes);
    // Sets the final permissions, flushes to disk and renames over the target. `before_rename`
    // runs just before the rename; what it throws leaves the target as it was. A target
    // written into directly has no such moment and skips it.
    void commit(const std::function<void()>& before_rename = {});
    void abort() noexcept;

private:
    void close_written_through();

    std::filesystem::path target_;
    std::string temporary_;
    Access access_;
    int fd_ = -1;
    bool writes_through_ = false;
    bool through_named_descriptor_ = false;
    std::optional<UnlinkOnSignal> unlink_on_signal_;
};

// Writes the whole file at once through AtomicFile.
void write_file(const std::filesystem::path& path, std::string_view bytes, WriteOptions options = {});

// Whether a file name is one the writer gives its temporary files, so the owner of a
// directory that only it writes to can remove those a killed process left behind.
[[nodiscard]] bool is_temporary_name(std::string_view file_name);

// Whose files may be read.
enum class Trust {
    anyone,  // any file the process can open
    own,     // only files owned by this user and not writable by others
};

// What may be read at the path.
enum class Kind {
    any,           // whatever opens, a pipe or a device too
    regular_file,  // anything else is refused; a FIFO at once, never waited on
    // A regular file, or a pipe or FIFO read to its end within ReadOptions::pipe_wait of
    // opening (never waiting longer, whether or not a writer ever comes). Another user's
    // FIFO in a sticky, world-writable directory is refused without being opened; a device,
    // a socket or a directory is refused.
    file_or_pipe,
};

// "it is {kind}, not a regular file", the reason a file of that mode is refused where only a
// regular file will do.
[[nodiscard]] std::string not_a_regular_file(mode_t mode);

// Whether a symbolic link at the path itself is read through.
enum class ReadLinks {
    follow,
    refuse,  // a file of a directory of our own is read only as itself
};

struct ReadOptions {
    // Reading stops once the file is longer; it holds for endless files (/dev/zero) too.
    std::optional<std::size_t> max_bytes;
    Trust trust = Trust::anyone;
    Kind kind = Kind::any;
    ReadLinks links = ReadLinks::follow;
    // How long a pipe under Kind::file_or_pipe may take from opening to its end.
    std::chrono::milliseconds pipe_wait{0};
};


// Throws Refused unless the directory is this user's own and others cannot write it (the
// rule of Trust::own), or Error when it cannot be opened.
void check_trusted_directory(const std::filesystem::path& directory);

// The file's bytes, whatever they are. Throws Refused (see ReadOptions), or Error when the
// file cannot be opened or read.
[[nodiscard]] std::string read_file(const std::filesystem::path& path, const ReadOptions& options = {});

}  // namespace quillet_client::files
