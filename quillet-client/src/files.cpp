#include "quillet_client/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "quillet_client/descriptors.hpp"

namespace quillet_client::files {

namespace {

using descriptors::Descriptor;

constexpr std::string_view temporary_prefix = ".qlt-tmp-";
constexpr std::string_view temporary_suffix = "XXXXXX";
constexpr int max_link_hops = 40;

std::filesystem::path directory_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

mode_t new_file_mode() {
    // umask can only be read by setting it; no other thread of ours creates files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The permissions the finished file gets.
mode_t final_mode(const std::filesystem::path& target, Access access) {
    if (access == Access::owner_only) {
        return S_IRUSR | S_IWUSR;
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 0777;
    }
    return new_file_mode();
}

// Makes the rename itself durable; a failure here leaves a complete file, so it is ignored.
void sync_directory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string size_text(std::size_t bytes) {
    constexpr std::size_t mebibyte = 1024 * 1024;
    if (bytes >= mebibyte && bytes % mebibyte == 0) {
        return fmt::format("{} MiB", bytes / mebibyte);
    }
    return fmt::format("{} bytes", bytes);
}

std::string duration_text(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return fmt::format("{} seconds", duration.count() / 1000);
    }
    return fmt::format("{} ms", duration.count());
}

std::string_view kind_name(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a special file";
}

struct stat inspect(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw_os_error("inspect", errno);
    }
    return info;
}

// Throws Refused for a kind of file that the read does not take.
void check_kind(const struct stat& info, Kind kind) {
    const bool taken = kind == Kind::any || S_ISREG(info.st_mode) || (kind == Kind::file_or_pipe && S_ISFIFO(info.st_mode));
    if (!taken) {
        throw Refused(not_a_regular_file(info.st_mode));
    }
}

int open_for_reading(const std::filesystem::path& path, const ReadOptions& options) {
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
    if (options.kind != Kind::any) {
        flags |= O_NONBLOCK;  // a FIFO opens at once, instead of waiting for a writer
    }
    if (options.links == ReadLinks::refuse) {
        flags |= O_NOFOLLOW;
    }
    const int fd = ::open(path.c_str(), flags);
    if (fd >= 0) {
        return fd;
    }
    const int error_number = errno;
    struct stat info {};
    if (error_number == ELOOP && options.links == ReadLinks::refuse && ::lstat(path.c_str(), &info) == 0 &&
        S_ISLNK(info.st_mode)) {
        throw Refused("it is a symbolic link, not a regular file");
    }
    // A socket fails to open (ENXIO) before fstat could tell what it is.
    if (::stat(path.c_str(), &info) == 0) {
        check_kind(info, options.kind);
    }
    throw_os_error("open", error_number);
}

void check_trusted(const struct stat& info) {
    if (info.st_uid != ::geteuid()) {
        throw Refused(fmt::format("it is owned by another user (uid {}); remove it, or take it over with chown",
                                  info.st_uid));
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        throw Refused("it is writable by other users; remove their write access with chmod o-w");
    }
}

bool is_symbolic_link(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Whether a file owned by `owner` was put in a sticky, world-writable directory by another
// user than us or the directory's owner: the test behind the kernel's protected_symlinks and
// protected_fifos rules.
bool planted_in_shared_directory(const std::filesystem::path& path, uid_t owner) {
    struct stat directory {};
    if (owner == ::geteuid() || ::stat(directory_of(path).c_str(), &directory) != 0) {
        return false;
    }
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return shared && owner != directory.st_uid;
}

// Our refusal of a FIFO planted in a shared directory, as the kernel's fs.protected_fifos rule
// would refuse it if an open without O_CREAT did not escape that rule: the FIFO's owner would
// get what we write, or give us what we read.
Refused planted_fifo(const std::filesystem::path& fifo, uid_t owner, std::string_view refusal) {
    return Refused(fmt::format("{} is a FIFO of another user (uid {}) in a sticky, world-writable directory; it is not {}",
                               fifo.string(), owner, refusal));
}

// Refuses another user's FIFO planted in a shared directory (see planted_fifo), found at `path`
// with the metadata `info`.
void check_not_planted(const std::filesystem::path& path, const struct stat& info, std::string_view refusal) {
    // Only another user's FIFO can be planted: our own needs no look at where it lies.
    if (!S_ISFIFO(info.st_mode) || info.st_uid == ::geteuid()) {
        return;
    }
    const std::filesystem::path fifo = resolve_links(path);
    if (planted_in_shared_directory(fifo, info.st_uid)) {
        throw planted_fifo(fifo, info.st_uid, refusal);
    }
}

// The same, looked at before the FIFO is opened: an open alone would release its owner's
// writer or reader blocked on it, and tell them the moment we came. An owner who renames
// entries can race this look, but the check after the open still refuses the FIFO.
void check_not_planted_before_opening(const std::filesystem::path& path, std::string_view refusal) {
    const std::filesystem::path file = resolve_links(path);
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0) {
        check_not_planted(file, info, refusal);
    }
}

// The kernel's fs.protected_symlinks rule, which never runs for links read in user space: so
// another user cannot point a shared name at one of our files.
void check_may_follow(const std::filesystem::path& link, const struct stat& link_info) {
    if (planted_in_shared_directory(link, link_info.st_uid)) {
        throw Refused(fmt::format("{} is a symbolic link of another user (uid {}) in a sticky, world-writable "
                                  "directory; it is not followed",
                                  link.string(), link_info.st_uid));
    }
}

// A descriptor open for writing on an existing target that is neither a regular file nor a
// directory, else -1: a rename would put a regular file in the place of the device or FIFO.
// The target is a link only when the kernel alone can follow it (see resolve_links).
int open_if_special(const std::filesystem::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return -1;
    }
    check_not_planted(target, info, "written into");
    const int no_follow = is_symbolic_link(target) ? 0 : O_NOFOLLOW;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | no_follow);
    if (fd < 0) {
        throw_os_error("open", errno);
    }
    // Replaced by a regular file since the look: that one is replaced as usual.
    if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    try {
        check_not_planted(target, info, "written into");  // replaced by another since the look
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

// Whether the file is a pipe that the read waits on; throws Refused for a kind it does not read.
bool is_pipe_to_wait_on(const std::filesystem::path& path, const struct stat& info, Kind kind) {
    check_kind(info, kind);
    if (kind == Kind::any || S_ISREG(info.st_mode)) {
        return false;
    }
    check_not_planted(path, info, "read");  // replaced by another since the look
    return true;
}

void append_within(std::string& bytes, const char* data, std::size_t count, std::optional<std::size_t> max_bytes) {
    bytes.append(data, count);
    if (max_bytes && bytes.size() > *max_bytes) {
        throw Refused(fmt::format("the file is larger than {}", size_text(*max_bytes)));
    }
}

std::string read_to_end(int fd, std::optional<std::size_t> max_bytes) {
    std::string bytes;
    // Not zeroed: every start reads its configuration here, and zeroing touches all its pages.
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_os_error("read", errno);
        }
        if (count == 0) {
            return bytes;
        }
        append_within(bytes, buffer.data(), static_cast<std::size_t>(count), max_bytes);
    }
}

// The pipe was opened without blocking, so a zero-byte read only says that no writer holds it
// now, perhaps none yet: it is the end once poll reports that a writer has closed it
// (POLLHUP, which the kernel holds back on a FIFO until a writer has come).
std::string read_pipe_to_end(int fd, const ReadOptions& options) {
    const auto deadline = std::chrono::steady_clock::now() + options.pipe_wait;
    std::string bytes;
    std::array<char, 65536> buffer;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            const std::string wait = duration_text(options.pipe_wait);
            throw Refused(bytes.empty() ? "nothing was written to it within " + wait : "it did not end within " + wait);
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            throw_os_error("poll", errno);
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            throw_os_error("read", errno);
        }
        if (count == 0) {
            if ((entry.revents & POLLHUP) != 0) {
                return bytes;
            }
            continue;
        }
        append_within(bytes, buffer.data(), static_cast<std::size_t>(count), options.max_bytes);
    }
}

// Whether the directory, as the kernel resolves it, lists this process's descriptors: that of
// /proc/self/fd (/proc/<pid>/fd, which /dev/fd is too) or of /proc/thread-self/fd
// (/proc/<pid>/task/<tid>/fd).
bool is_own_descriptor_directory(const std::filesystem::path& directory) {
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::canonical(own, error);
        if (!error && resolved == directory) {
            return true;
        }
    }
    return false;
}

// The number of the descriptor that an entry of an own descriptor directory names, whether or
// not one is open there, else none.
std::optional<int> descriptor_link(const std::filesystem::path& link) {
    const std::string name = link.filename().string();
    constexpr std::size_t max_digits = 9;  // within int
    if (name.empty() || name.size() > max_digits || name.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::canonical(directory_of(link), error);
    if (error || !is_own_descriptor_directory(directory)) {
        return std::nullopt;
    }
    return std::stoi(name);
}

// Where a chain of links is followed to.
enum class ChainEnd {
    last_target,  // the final target (see resolve_links)
    descriptor,   // or an open descriptor's link on the way, not followed to the file it is open on
};

std::filesystem::path follow_links(const std::filesystem::path& path, ChainEnd end) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        if (end == ChainEnd::descriptor && descriptor_link(current)) {
            return current;
        }
        check_may_follow(current, info);
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            throw_os_error("read symbolic link", error.value());
        }
        std::filesystem::path next = target.is_absolute() ? target : directory_of(current) / target;
        // A link of /proc to a pipe or socket (/dev/stdout in a pipeline) names no path
        // ("pipe:[42]"); the kernel alone opens it, so the link is where resolving ends.
        struct stat followed {};
        if (!lexists(next) && ::stat(current.c_str(), &followed) == 0) {
            return current;
        }
        current = std::move(next);
    }
    throw_os_error("follow symbolic link", ELOOP);
}

// A duplicate to write through, refused at once for a descriptor not open for writing, so that
// nothing is fetched for it. One the process was not started with is not the user's, whatever
// holds it now.
int duplicate_for_writing(int descriptor, const descriptors::Inherited& inherited) {
    const int flags = inherited.includes(descriptor) ? ::fcntl(descriptor, F_GETFL) : -1;
    if (flags < 0) {  // EBADF, its only failure
        throw Error(fmt::format("descriptor {} is not open", descriptor));
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        throw_os_error("write", EBADF);
    }
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        throw_os_error("duplicate descriptor", errno);
    }
    return fd;
}

}  // namespace

std::filesystem::path resolve_links(const std::filesystem::path& path) { return follow_links(path, ChainEnd::last_target); }

std::optional<int> named_descriptor(const std::filesystem::path& path) {
    return descriptor_link(follow_links(path, ChainEnd::descriptor));
}

std::filesystem::path destination(const std::filesystem::path& path, Links links) {
    if (links == Links::refuse && is_symbolic_link(path)) {
        throw SymbolicLink("it is a symbolic link");
    }
    std::filesystem::path target = links == Links::follow ? resolve_links(path) : path;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        throw_os_error({}, EISDIR);
    }
    return target;
}

bool lexists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

AtomicFile::AtomicFile(const std::filesystem::path& path, WriteOptions options) : access_(options.access) {
    if (options.links == Links::follow && options.descriptors == NamedDescriptors::written_through) {
        if (const auto descriptor = named_descriptor(path)) {
            target_ = path;
            fd_ = duplicate_for_writing(*descriptor, options.inherited);
            writes_through_ = true;
            through_named_descriptor_ = true;
            return;
        }
    }
    target_ = destination(path, options.links);
    if (options.links != Links::replace) {
        fd_ = open_if_special(target_);
        if (fd_ >= 0) {
            writes_through_ = true;
            return;
        }
    }
    // A short name of its own, so the temporary fits wherever the target's name does.
    temporary_ = (directory_of(target_) / (std::string(temporary_prefix) + std::string(temporary_suffix))).string();
    const SignalsBlocked blocked;
    // mkostemp creates the file 0600, so a secret is never readable by others, even briefly.
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        throw_os_error("create temporary file", errno);
    }
    try {
        unlink_on_signal_.emplace(temporary_);
    } catch (...) {
        abort();
        throw;
    }
}

AtomicFile::~AtomicFile() { abort(); }

bool AtomicFile::writes_into(int descriptor) const {
    if (!through_named_descriptor_ || fd_ < 0) {
        return false;
    }
    struct stat ours {};
    struct stat theirs {};
    return ::fstat(fd_, &ours) == 0 && ::fstat(descriptor, &theirs) == 0 && ours.st_dev == theirs.st_dev &&
           ours.st_ino == theirs.st_ino;
}

void AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0) {
        throw Error("write temporary file: the file is already closed");
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A descriptor shared with another program may have been made non-blocking.
            if (errno == EAGAIN && writes_through_) {
                pollfd entry{fd_, POLLOUT, 0};
                (void)::poll(&entry, 1, -1);
                continue;
            }
            throw_os_error(writes_through_ ? "write" : "write temporary file", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void AtomicFile::commit(const std::function<void()>& before_rename) {
    if (fd_ < 0) {
        throw Error("commit temporary file: the file is already closed");
    }
    if (writes_through_) {
        close_written_through();
        return;
    }
    if (::fchmod(fd_, final_mode(target_, access_)) != 0) {
        throw_os_error("set permissions", errno);
    }
    if (::fsync(fd_) != 0) {
        throw_os_error("flush temporary file", errno);
    }
    if (before_rename) {
        before_rename();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error_number = errno;
        abort();
        throw_os_error("close temporary file", error_number);
    }
    {
        const SignalsBlocked blocked;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int error_number = errno;
            abort();
            throw_os_error("rename temporary file", error_number);
        }
        unlink_on_signal_.reset();
        temporary_.clear();
    }
    sync_directory(directory_of(target_));
}

void AtomicFile::close_written_through() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        throw_os_error("close", errno);
    }
}

void AtomicFile::abort() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        const SignalsBlocked blocked;
        ::unlink(temporary_.c_str());
        unlink_on_signal_.reset();
        temporary_.clear();
    }
}

void write_file(const std::filesystem::path& path, std::string_view bytes, WriteOptions options) {
    AtomicFile file(path, options);
    file.write(bytes);
    file.commit();
}

bool is_temporary_name(std::string_view file_name) {
    return file_name.size() == temporary_prefix.size() + temporary_suffix.size() &&
           file_name.substr(0, temporary_prefix.size()) == temporary_prefix;
}

std::string not_a_regular_file(mode_t mode) { return fmt::format("it is {}, not a regular file", kind_name(mode)); }

void check_trusted_directory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw_os_error("open", errno);
    }
    const Descriptor opened(fd);
    check_trusted(inspect(opened.get()));
}

std::string read_file(const std::filesystem::path& path, const ReadOptions& options) {
    if (options.kind == Kind::file_or_pipe) {
        check_not_planted_before_opening(path, "read");
    }
    const Descriptor file(open_for_reading(path, options));
    const struct stat info = inspect(file.get());
    const bool pipe = is_pipe_to_wait_on(path, info, options.kind);
    if (options.trust == Trust::own) {
        check_trusted(info);
    }
    return pipe ? read_pipe_to_end(file.get(), options) : read_to_end(file.get(), options.max_bytes);
}

}  // namespace quillet_client::files
