/*
 * Replaces the running qlt binary with this platform's release asset, in a fixed order. First it
 * resolves the address and requires https. It then finds the executable through /proc/self/exe,
 * takes a flock on its directory and probes that the directory is writable. Unless this is a dry
 * run, or the update is not forced and the server's build is not newer, it downloads the asset,
 * verifies its checksum and installs it. Installing stages the bytes under a .new name, hard-links
 * the old binary to a hidden backup, renames the staged file over the executable and runs the new
 * file's --version, renaming the backup back when that fails.
 */
#include "commands/version/update.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "commands/version/checksum.hpp"
#include "commands/version/release.hpp"
#include "commands/version/version.hpp"
#include "qlt/cli/banner.hpp"
#include "qlt/process.hpp"
#include "quillet_client/client_error.hpp"
#include "quillet_client/descriptors.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/utf8_lossy.hpp"

namespace qlt::commands::version::update {

namespace files = quillet_client::files;
namespace fs = std::filesystem;
namespace http = quillet_client::http;
using quillet_client::descriptors::Descriptor;
using quillet_client::Error;
using quillet_client::with_context;

namespace {

constexpr std::string_view log_target = "qlt::commands::version::update";
// Cap on the asset body, 256 * 1024 * 1024 = 268,435,456 bytes, handed to the GET as max_body.
constexpr std::size_t asset_limit = 256 * 1024 * 1024;
// How long the new binary's --version may run before the smoke test counts it as failed and the
// backup is put back.
constexpr std::chrono::seconds smoke_limit{10};

// Wraps an errno value as std::system_error in the generic category, so the caller's with_context
// can say what was being done.
[[noreturn]] void throw_errno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Runs the bytes through utf8_lossy, then trims white space at both ends; used for the child's
// stdout and stderr.
std::string trimmed_text(const std::string& bytes) {
    return std::string(quillet_client::text::trim_white_space(quillet_client::utf8_lossy(bytes)));
}

fs::path current_executable() {
    return with_context("locate current binary", [] {
        std::error_code error;
        // /proc/self/exe is the Linux link to the running image, so whatever symlink or PATH entry
        // started qlt is already resolved.
        const fs::path path = fs::read_symlink("/proc/self/exe", error);
        if (error) throw std::system_error(error, "read /proc/self/exe");
        // The kernel appends " (deleted)" to this link's target once the file is unlinked, so the
        // path no longer names this binary and nothing should be staged beside it.
        if (path.string().ends_with(" (deleted)")) {
            throw Error(fmt::format("the running binary {} has been deleted or replaced", path.string()));
        }
        return path;
    });
}

std::string download(const std::string& url) {
    http::Request request = release_request(http::Method::get, url);
    // Bound the body size before the request is sent.
    request.max_body = asset_limit;
    http::Response response = with_context("GET " + url, [&] {
        http::Session session;
        return session.send(request);
    });
    // Only 4xx and 5xx count as errors here; the lossily decoded body goes into the error so the
    // server's message reaches the user.
    if (response.status >= 400 && response.status <= 599) {
        with_context("download " + url, [&] {
            quillet_client::throw_client_error(quillet_client::ClientError::status_error(
                response.status, url, quillet_client::utf8_lossy(response.body)));
        });
    }
    // A good status can still come with a failed body read; that stored exception is rethrown
    // under its own context.
    if (response.body_error) {
        with_context("read body from " + url, [&] { std::rethrow_exception(response.body_error); });
    }
    return std::move(response.body);
}

// True when the update should stop because the published build is not newer.
bool up_to_date(const std::string& url) {
    // Stops only on a decided answer: no Last-Modified or an unparsable date leaves remote empty,
    // and the download goes ahead.
    try {
        const RemoteFreshness freshness = fetch_remote_freshness(url);
        return freshness.remote && !freshness.newer;
    } catch (const std::exception& error) {
        std::string chain;
        for (const std::string& message : quillet_client::error_chain(error)) {
            chain += (chain.empty() ? "" : ": ") + message;
        }
        quillet_client::log::emit(log_target, quillet_client::log::Level::debug,
                                  "freshness check failed, continuing with download: " + chain);
        return false;
    }
}

// A file of this run beside the executable: hidden, and named by the process id and the time so
// that it is no user's file and no other run's.
fs::path run_file(const fs::path& directory, std::string_view kind, const Clock& now) {
    // Nanoseconds since the epoch; a clock before 1970 gives a negative count, clamped to 0 so the
    // name has no minus sign, e.g. pid 4242 and 5 ns give ".qlt-update-probe-4242-5".
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now().time_since_epoch()).count();
    return directory / fmt::format(".qlt-update-{}-{}-{}", kind, ::getpid(), std::max<long long>(nanos, 0));
}

// Two updates of one binary share its staged name and its directory, so the second would undo
// the first's work: the directory itself is the lock, which leaves no lock file behind.
Descriptor lock_directory(const fs::path& directory, const fs::path& executable) {
    // O_DIRECTORY makes open fail unless the path is a directory; the flock lasts as long as the
    // returned Descriptor stays open.
    Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto fail = [&](const char* what) {
        // errno is read at once, before with_context or any allocation can change it.
        const int error = errno;
        with_context("lock " + directory.string(), [&] { throw_errno(error, what); });
    };
    if (fd.get() < 0) fail("open");
    // LOCK_NB makes a second update fail at once with a clear message instead of waiting for the
    // first.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) throw Error(fmt::format("another update of {} is running", executable.string()));
        fail("flock");
    }
    return fd;
}

void remove_if_present(const fs::path& path) {
    // A file already missing counts as removed; any other unlink error is thrown.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw_errno(errno, "remove " + path.string());
}

// fsync on the directory makes a rename or link in it survive a crash; a directory that cannot be
// opened is skipped as well.
void flush_directory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The rename is already visible; a failed flush only weakens crash safety.
        static_cast<void>(::fsync(fd));
        ::close(fd);
    }
}

// A leftover of the staged name, file or link, is removed and never followed. From the moment
// the staged file exists until it is renamed or removed, a signal that ends the process
// removes it too.
void stage(const fs::path& staged, std::string_view bytes, mode_t mode,
           std::optional<files::UnlinkOnSignal>& unlink_on_signal) {
    with_context("write " + staged.string(), [&] {
        // unlink removes a leftover link itself, never its target, and O_EXCL | O_NOFOLLOW below
        // then refuse anything that appears at the name, so no earlier file is written through.
        remove_if_present(staged);
        std::optional<Descriptor> fd;
        {
            // Signals wait between creating the file and registering it for removal, so no signal
            // can end the process with the file present but unregistered.
            const files::SignalsBlocked blocked;
            // Created 0700 so only the owner can reach it while it fills; its final mode is set by
            // fchmod after writing.
            fd.emplace(::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
            if (fd->get() < 0) throw_errno(errno, "create");
            // If registering fails, the file is removed here, since nothing else yet knows of it.
            try {
                unlink_on_signal.emplace(staged.string());
            } catch (...) {
                ::unlink(staged.c_str());
                throw;
            }
        }
        try {
            // write may store fewer bytes than asked, so this loops until all are written,
            // retrying after EINTR.
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t n = ::write(fd->get(), bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw_errno(errno, "write");
                done += static_cast<std::size_t>(n);
            }
            // fchmod on the descriptor changes this very file, whatever the path may name later.
            if (::fchmod(fd->get(), mode) != 0) throw_errno(errno, "set permissions");
            // fsync before the rename, so the contents are on disk before the executable's name
            // points at them.
            if (::fsync(fd->get()) != 0) throw_errno(errno, "flush");
            fd->close();
        } catch (...) {
            ::unlink(staged.c_str());
            throw;
        }
    });
}

// The running binary's permission bits, plus the owner's execute bit.
mode_t executable_mode(const fs::path& executable) {
    struct stat status {};
    if (::stat(executable.c_str(), &status) != 0) throw_errno(errno, "stat " + executable.string());
    // Only the nine permission bits are kept, so setuid, setgid and sticky drop; e.g. 0644 becomes
    // 0744 and 0755 stays 0755.
    return (status.st_mode & 0777) | S_IXUSR;
}

std::string smoke_test(const fs::path& executable, const fs::path& previous, std::chrono::seconds limit) {
    try {
        // Any failure of the new binary, including a throw while spawning it, restores the
        // previous file by renaming the backup over the executable.
        return verify_installed_binary(executable, limit);
    } catch (...) {
        // If even that rename fails, the error names both paths so the user can restore by hand.
        if (::rename(previous.c_str(), executable.c_str()) != 0) {
            quillet_client::rethrow_with_context(
                fmt::format("smoke test of the new binary at {} failed, and putting the previous binary back "
                            "from {} failed too: {}",
                            executable.string(), previous.string(), std::strerror(errno)));
        }
        // Make the restoring rename durable before the error is reported.
        flush_directory(executable.parent_path());
        // Called inside the catch, so rethrow_with_context has the current exception to wrap.
        quillet_client::rethrow_with_context(fmt::format(
            "smoke test of the new binary at {} failed; the previous binary was restored", executable.string()));
    }
}

}  // namespace

// A --url of only white space counts as absent; a non-blank one is returned untrimmed.
std::string base_address(const std::optional<std::string>& url) {
    if (url && !quillet_client::text::trim_white_space(*url).empty()) return *url;
    if (default_update_url().empty()) {
        throw Error("no release address is built into this qlt; pass --url <URL>");
    }
    return std::string(default_update_url());
}

void check_writable(const fs::path& directory, const Clock& now) {
    // The per-run name with O_EXCL | O_NOFOLLOW makes the probe a new file of this run; it is
    // unlinked at once, so the probe tests only the right to create.
    const fs::path probe = run_file(directory, "probe", now);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        // EACCES and EPERM get the hint about rights; any other errno, such as a read-only file
        // system, is reported with its own text.
        if (error == EACCES || error == EPERM) {
            throw Error(fmt::format("permission denied: cannot write to {}. Re-run with sufficient rights (e.g. "
                                    "sudo), or move the binary to a directory you own (e.g. `~/.local/bin/qlt`).",
                                    directory.string()));
        }
        with_context("probe write access for " + directory.string(), [&] { throw_errno(error, "create probe"); });
    }
    ::unlink(probe.c_str());
    ::close(fd);
}

std::string verify_installed_binary(const fs::path& executable, std::chrono::seconds limit) {
    const std::string name = executable.string();
    // run_captured enforces the limit; each way the run can end arrives in run.ending and has its
    // own branch below.
    const process::Captured run = with_context(fmt::format("spawn {} --version", name), [&] {
        return process::run_captured(executable, {"--version"}, limit);
    });
    const std::string err = trimmed_text(run.err);
    // stderr is attached to every failure so the user sees why the new binary failed.
    const std::string err_text = err.empty() ? std::string("no stderr") : err;
    return std::visit(
        Overloaded{
            [&](const process::Exited& exited) {
                // A zero exit is not enough: the banner must also appear on stdout.
                if (exited.code != 0) {
                    throw Error(fmt::format("{} --version exited with exit code: {}: {}", name, exited.code, err_text));
                }
                std::string out = trimmed_text(run.out);
                if (out.empty()) {
                    throw Error(fmt::format("{} --version produced no output (expected the version banner)", name));
                }
                return out;
            },
            [&](const process::Signalled& signalled) -> std::string {
                throw Error(fmt::format("{} --version exited with signal: {}: {}", name, signalled.signal, err_text));
            },
            [&](const process::TimedOut&) -> std::string {
                throw Error(fmt::format("{} --version timed out after {} s", name, limit.count()));
            },
        },
        run.ending);
}

std::string install(const fs::path& executable, std::string_view bytes, std::chrono::seconds smoke_limit,
                    const Clock& now) {
    // replace_extension turns "qlt" or "qlt.bin" into "qlt.new"; only a name already ending in
    // .new maps to itself, which would stage over the running file.
    fs::path staged = executable;
    staged.replace_extension("new");
    if (staged == executable) {
        throw Error(fmt::format("cannot stage beside {}: its name already ends in .new", executable.string()));
    }
    std::optional<files::UnlinkOnSignal> staged_on_signal;
    // The mode is read from the running binary before staging, so the new file gets its bits plus
    // owner execute.
    stage(staged, bytes, executable_mode(executable), staged_on_signal);
    // From the backup's creation to the smoke test's end a signal waits, so the update is
    // finished or undone before it ends the process; the smoke test's limit bounds the wait. The
    // backup therefore never needs removing on a signal.
    const files::SignalsBlocked blocked;
    // The backup is a hard link, so the executable's path is never without a file, and after the
    // rename the backup still names the old binary.
    const fs::path previous = run_file(executable.parent_path(), "backup", now);
    with_context(fmt::format("keep the previous binary as {}", previous.string()), [&] {
        // When the link fails, the staged file is removed so nothing of this run stays behind.
        if (::link(executable.c_str(), previous.c_str()) != 0) {
            const int error = errno;
            ::unlink(staged.c_str());
            throw_errno(error, "link");
        }
    });
    with_context(fmt::format("swap {} into place at {}", staged.string(), executable.string()), [&] {
        if (::rename(staged.c_str(), executable.c_str()) != 0) {
            const int error = errno;
            ::unlink(previous.c_str());
            throw_errno(error, "rename");
        }
        // After the rename the staged name no longer exists, so its removal on a signal is
        // released.
        staged_on_signal->release();
    });
    flush_directory(executable.parent_path());
    // A failed smoke test renames the backup back and throws, so the unlink below runs only after
    // success.
    std::string version = smoke_test(executable, previous, smoke_limit);
    ::unlink(previous.c_str());
    return version;
}

void run(const cli::UpdateArgs& args, const Context& context) {
    // The address is checked for https before anything touches the file system, and the lock is
    // taken before the writability probe and every later step.
    const std::string base = base_address(args.url);
    const std::string url = asset_address(base);
    require_secure(url);
    const fs::path executable = current_executable();
    const fs::path directory = executable.parent_path();
    // A path without a parent component leaves nowhere to lock or stage.
    if (directory.empty()) {
        throw Error(fmt::format("current binary {} has no parent dir", executable.string()));
    }
    // Held until run returns, the early returns included.
    const Descriptor lock = lock_directory(directory, executable);
    check_writable(directory, context.now);
    std::ostream& out = context.io.out();
    out << "Updating from " << url << '\n';
    // A dry run still resolves, locks and probes, so it reports the same failures a real update
    // would before its download.
    if (args.dry_run) {
        out << "(dry-run) would download and replace the running binary\n";
        return;
    }
    // --force skips the HEAD; otherwise only a decided not-newer answer stops here.
    if (!args.force && up_to_date(url)) {
        out << fmt::format("Already up to date (built {}). Pass `--force` to reinstall anyway.\n", cli::build_date());
        return;
    }
    const std::string bytes = download(url);
    // The checksum is verified before any byte is written beside the executable.
    verify_checksum(url, bytes);
    std::string version = install(executable, bytes, smoke_limit, context.now);
    // show prints "qlt " before the banner, so that prefix is cut to match the from: line; output
    // starting any other way is shown whole.
    if (version.starts_with("qlt ")) version.erase(0, 4);
    // The version text comes from the downloaded program, so it is sanitized before printing.
    out << "Updated " << executable.string() << '\n'
        << "  from: " << cli::version_banner() << '\n'
        << "  to:   " << quillet_client::text::sanitize(version) << '\n';
}

}  // namespace qlt::commands::version::update
