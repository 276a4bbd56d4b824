/*
 * Runs a program with stdin from /dev/null and its stdout and stderr captured through two pipes,
 * for at most a time limit. spawn starts the child in a process group of its own, and run_captured
 * then polls a pidfd for its exit together with both pipes, reading whichever is ready. A timeout
 * or a failure here kills the whole group, and the child is reaped before returning or throwing
 * those errors.
 */
#include "qlt/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "qlt/ignored_signals.hpp"
#include "quillet_client/descriptors.hpp"

extern char** environ;

namespace qlt::process {

namespace {

using quillet_client::descriptors::Descriptor;
using quillet_client::descriptors::Pipe;
using quillet_client::descriptors::read_available;

// Turns an errno-style code into std::system_error, with `what` naming the call that failed.
[[noreturn]] void fail(int error, const char* what) { throw std::system_error(error, std::generic_category(), what); }

// Owns what posix_spawn reads and destroys it on any exit from spawn, a throw included; copying is
// deleted so each is destroyed once.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

pid_t spawn(const std::filesystem::path& program, const std::vector<std::string>& args, const Pipe& out,
            const Pipe& err) {
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions_, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions_, err.write.get(), STDERR_FILENO);
    // qlt ignores some signals and may be holding others back; the child should inherit
    // neither. Its own process group lets a timeout kill whatever it started too.
    const sigset_t defaults = signals_reported_as_errors();
    posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes_, &none);
    posix_spawnattr_setpgroup(&setup.attributes_, 0);
    posix_spawnattr_setflags(&setup.attributes_,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    // argv points into `strings`, which must outlive posix_spawn; argv[0] is the program's path,
    // and the list ends with the null pointer exec needs.
    std::vector<std::string> strings{program.string()};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, program.c_str(), &setup.actions_, &setup.attributes_, argv.data(),
                                        environ);
        error != 0) {
        fail(error, "spawn");
    }
    return pid;
}

// Retries waitpid when a signal interrupts it; a death by signal becomes Signalled, anything else
// Exited with its status.
Ending reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) fail(errno, "waitpid");
    }
    if (WIFSIGNALED(status)) return Signalled{WTERMSIG(status)};
    return Exited{WEXITSTATUS(status)};
}

}  // namespace

Captured run_captured(const std::filesystem::path& program, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit) {
    Pipe out = quillet_client::descriptors::make_pipe();
    Pipe err = quillet_client::descriptors::make_pipe();
    const pid_t pid = spawn(program, args, out, err);
    // The parent's copies of the write ends must be closed, or the pipes never reach end of file
    // once the child is gone.
    out.write.reset();
    err.write.reset();
    // A pidfd becomes readable when the child exits, so its exit can be polled alongside the
    // pipes.
    const Descriptor exit_signal(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (exit_signal.get() < 0) {
        // errno is saved first because kill and waitpid may change it; the child is killed and
        // reaped before the throw so it is neither left running nor a zombie.
        const int error = errno;
        ::kill(-pid, SIGKILL);
        reap(pid);
        fail(error, "pidfd_open");
    }
    for (const Descriptor* fd : {&out.read, &err.read}) quillet_client::descriptors::set_nonblocking(fd->get());

    Captured captured;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool exited = false;
    bool timed_out = false;
    // Until the child exits; output a grandchild keeps writing after that is not waited for.
    while (!exited) {
        // Recomputed each pass from one fixed deadline, so interrupted polls do not stretch the
        // limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(-pid, SIGKILL);
            timed_out = true;
            break;
        }
        pollfd fds[] = {{exit_signal.get(), POLLIN, 0}, {out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            ::kill(-pid, SIGKILL);
            reap(pid);
            fail(errno, "poll");
        }
        exited = fds[0].revents != 0;
        // When read_available reports false, that pipe is closed and read no more.
        if (fds[1].revents != 0 && !read_available(out.read.get(), captured.out)) out.read.reset();
        if (fds[2].revents != 0 && !read_available(err.read.get(), captured.err)) err.read.reset();
    }
    if (out.read.is_open()) read_available(out.read.get(), captured.out);
    if (err.read.is_open()) read_available(err.read.get(), captured.err);
    const Ending ending = reap(pid);
    // After a timeout the loop killed the child itself, so its reaped ending is replaced by
    // TimedOut.
    captured.ending = timed_out ? Ending(TimedOut{}) : ending;
    return captured;
}

}  // namespace qlt::process
