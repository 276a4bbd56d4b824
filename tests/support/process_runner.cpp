/*
 * Runs a program as a child process for tests and captures its output, error output, exit status
 * or signal, and peak memory. run_program builds a small environment, finds the program on PATH,
 * prepares argv and envp before fork, and connects the child either to pipes or to a
 * pseudo-terminal, error output always going to a pipe. A failed chdir or exec is reported back
 * through an error pipe the child writes errno into. Session then polls the child's pidfd and
 * streams, feeding input, until exit or the time limit, and finally drains the output and reaps
 * the child.
 */
#include "process_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "quillet_client/descriptors.hpp"
#include "quillet_client/environment.hpp"

namespace qlt::testing {

namespace {

using Fd = quillet_client::descriptors::Descriptor;
using quillet_client::descriptors::make_pipe;
using quillet_client::descriptors::Pipe;
using quillet_client::descriptors::read_available;
using quillet_client::descriptors::set_nonblocking;

// Reads errno at call time, so it must come straight after the failing call; run_program sets
// errno from the child's report before calling it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

struct Terminal {
    Fd master;
    Fd slave;
};

// Echo off and no "\n" -> "\r\n" translation: the capture shows only what the program wrote.
Terminal open_terminal(unsigned short columns) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_col = columns;
    // The height is fixed at 24 rows; only the width comes from the options.
    size.ws_row = 24;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        fail("openpty");
    }
    Terminal terminal{Fd(master), Fd(slave)};
    termios modes{};
    if (::tcgetattr(slave, &modes) != 0) {
        fail("tcgetattr");
    }
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    if (::tcsetattr(slave, TCSANOW, &modes) != 0) {
        fail("tcsetattr");
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return terminal;
}

// Input for a terminal ends with end-of-file characters; one more when a partial line is pending.
std::string terminal_input(const std::optional<std::string>& text) {
    // In canonical mode one end-of-file character delivers a pending partial line and the next
    // gives end of file: "abc" becomes "abc", two of them; "abc\n" and empty input need only one.
    std::string input = text.value_or("");
    if (!input.empty() && input.back() != '\n') {
        input += '\x04';
    }
    input += '\x04';
    return input;
}

std::string resolve_program(const std::string& program, const Environment& env) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    // minimal_environment always sets PATH, so `at` finds it. Directories are tried in order: PATH
    // "/a:/b" and "qlt" try "/a/qlt", then "/b/qlt".
    std::string_view dirs = env.at("PATH");
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    throw std::runtime_error("program not found in PATH: " + program);
}

// Strings and the pointer arrays execve needs, built before fork.
class ExecArguments {
public:
    ExecArguments(const std::string& program, const std::vector<std::string>& args, const Environment& env) {
        argv_strings_.push_back(program);
        argv_strings_.insert(argv_strings_.end(), args.begin(), args.end());
        for (const auto& [name, value] : env) {
            env_strings_.push_back(name + "=" + value);
        }
        // Pointers are taken only after every string is in place, so growing the string vectors
        // cannot move the buffers they point into.
        argv_ = pointers(argv_strings_);
        envp_ = pointers(env_strings_);
    }
    [[nodiscard]] char* const* argv() const { return argv_.data(); }
    [[nodiscard]] char* const* envp() const { return envp_.data(); }

private:
    static std::vector<char*> pointers(std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (auto& s : strings) {
            result.push_back(s.data());
        }
        // execve needs both arrays ended by a null pointer.
        result.push_back(nullptr);
        return result;
    }
    std::vector<std::string> argv_strings_;
    std::vector<std::string> env_strings_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// Whether the child's input and output are pipes of their own or one terminal.
enum class Connection { pipes, terminal };

// The descriptors the child gets as 0, 1 and 2.
struct ChildStreams {
    // In terminal mode `in` and `out` are the same slave descriptor.
    int in;
    int out;
    int err;
    Connection connection;
};

// Runs in the forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void exec_child(const std::string& path, const ExecArguments& exec, const ChildStreams& streams,
                             const char* working_directory, int error_report) {
    ::setsid();
    // After setsid the child leads a new session and process group with no controlling terminal,
    // so TIOCSCTTY can make the slave its controlling terminal; the group also lets a timeout kill
    // grandchildren.
    if (streams.connection == Connection::terminal) {
        ::ioctl(streams.in, TIOCSCTTY, 0);
    }
    ::dup2(streams.in, STDIN_FILENO);
    ::dup2(streams.out, STDOUT_FILENO);
    ::dup2(streams.err, STDERR_FILENO);
    // The parent ignores SIGPIPE and an ignored disposition survives exec, so the child's is put
    // back to default.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    // A failed chdir skips the exec, and its errno is the one reported.
    if (working_directory == nullptr || ::chdir(working_directory) == 0) {
        ::execve(path.c_str(), exec.argv(), exec.envp());
    }
    const int error = errno;
    // _exit rather than exit, so the forked copy runs none of the parent's exit handlers or buffer
    // flushes.
    [[maybe_unused]] const auto written = ::write(error_report, &error, sizeof error);
    ::_exit(127);
}

// A child that exits without reading its input must not kill the test with SIGPIPE.
void ignore_sigpipe() {
    static std::once_flag once;
    // Process-wide and set once; writing to a child that closed its input then fails with EPIPE
    // instead of a signal.
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

class Session {
public:
    Session(pid_t pid, Fd out, Fd err, Fd in, Connection connection)
        : pid_(pid),
          out_(std::move(out)),
          err_(std::move(err)),
          in_(std::move(in)),
          input_on_out_(connection == Connection::terminal) {
        // The pidfd turns readable when the child exits, letting poll watch the exit and the
        // streams together.
        pidfd_ = Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
        if (!pidfd_.is_open()) {
            fail("pidfd_open");
        }
        // Non-blocking, so reads and writes in step never stall the loop past its deadline.
        set_nonblocking(out_.get());
        set_nonblocking(err_.get());
        if (in_.is_open()) {
            set_nonblocking(in_.get());
        }
    }

    RunResult run(std::string input, std::chrono::milliseconds time_limit) {
        pending_ = std::move(input);
        const auto deadline = std::chrono::steady_clock::now() + time_limit;
        RunResult result;
        while (!finished()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                ::kill(-pid_, SIGKILL);
                ::kill(pid_, SIGKILL);
                result.timed_out = true;
                break;
            }
            step(static_cast<int>(left.count()), result);
        }
        drain(result);
        reap(result);
        return result;
    }

private:
    // A terminal hands over output asynchronously, so after the exit it is read until it
    // reports its end; a pipe already holds everything the child wrote.
    [[nodiscard]] bool finished() const { return exited_ && !(input_on_out_ && out_.is_open()); }

    void step(int timeout_ms, RunResult& result) {
        std::vector<pollfd> fds;
        if (!exited_) fds.push_back({pidfd_.get(), POLLIN, 0});
        // In terminal mode, input goes through the master, so it is also polled for writing while
        // input is pending.
        const short out_events = static_cast<short>(POLLIN | (input_on_out_ && !pending_.empty() ? POLLOUT : 0));
        if (out_.is_open()) fds.push_back({out_.get(), out_events, 0});
        if (err_.is_open()) fds.push_back({err_.get(), POLLIN, 0});
        if (in_.is_open()) fds.push_back({in_.get(), POLLOUT, 0});
        if (::poll(fds.data(), fds.size(), timeout_ms) < 0) {
            // An interrupted poll just returns; run's loop polls again with the time then left.
            if (errno == EINTR) return;
            fail("poll");
        }
        for (const pollfd& p : fds) {
            if (p.revents == 0) continue;
            if (p.fd == pidfd_.get()) {
                exited_ = true;
            } else if (p.fd == out_.get()) {
                if ((p.revents & POLLOUT) != 0) write_pending(out_.get());
                // read_available returning false is taken as end of stream, and the descriptor is
                // closed and no longer polled.
                if ((p.revents & ~POLLOUT) != 0 && !read_available(out_.get(), result.out)) out_.reset();
            } else if (p.fd == err_.get()) {
                if (!read_available(err_.get(), result.err)) err_.reset();
            } else if (p.fd == in_.get()) {
                write_pending(in_.get());
                // Closing the pipe once all input is written gives the child end of file; a
                // hang-up or error means the child closed its end.
                if (pending_.empty() || (p.revents & (POLLERR | POLLHUP)) != 0) in_.reset();
            }
        }
    }

    void write_pending(int fd) {
        const ssize_t n = ::write(fd, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            pending_.clear();
        }
    }

    // Everything the child wrote before it exited is already buffered.
    void drain(RunResult& result) {
        if (out_.is_open()) read_available(out_.get(), result.out);
        if (err_.is_open()) read_available(err_.get(), result.err);
    }

    void reap(RunResult& result) {
        int status = 0;
        rusage usage{};
        // wait4 also returns the child's resource usage; ru_maxrss is in kibibytes on Linux.
        while (::wait4(pid_, &status, 0, &usage) < 0) {
            if (errno != EINTR) fail("wait4");
        }
        result.peak_rss_kib = usage.ru_maxrss;
        if (WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
            // As a shell reports it: SIGKILL, signal 9, gives 137.
            result.status = 128 + result.signal;
        }
    }

    pid_t pid_;
    Fd out_;
    Fd err_;
    Fd in_;
    Fd pidfd_;
    bool input_on_out_;
    bool exited_ = false;
    std::string pending_;
};

}  // namespace

Environment minimal_environment(const Environment& extra) {
    Environment env;
    // The parent's PATH is kept, or a common default when it has none; `extra` can still replace
    // it below.
    env["PATH"] = quillet_client::environment_variable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    // A sanitizer build's child must report where the test run collects reports.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (auto value = quillet_client::environment_variable(name)) {
            env[name] = std::move(*value);
        }
    }
    for (const auto& [name, value] : extra) {
        env[name] = value;
    }
    return env;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
    ignore_sigpipe();
    const Environment env = minimal_environment(options.env);
    const std::string path = resolve_program(program, env);
    const ExecArguments exec(path, args, env);
    // An empty directory becomes nullptr for exec_child, and the child stays in the parent's
    // directory.
    const std::string working_directory = options.working_directory.value_or("").string();

    Pipe err = make_pipe();
    Pipe exec_error = make_pipe();
    std::optional<Terminal> terminal;
    std::optional<Pipe> in;
    std::optional<Pipe> out;
    if (options.terminal_width) {
        terminal = open_terminal(*options.terminal_width);
    } else {
        in = make_pipe();
        out = make_pipe();
    }
    const ChildStreams streams = terminal
        ? ChildStreams{terminal->slave.get(), terminal->slave.get(), err.write.get(), Connection::terminal}
        : ChildStreams{in->read.get(), out->write.get(), err.write.get(), Connection::pipes};

    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        exec_child(path, exec, streams, working_directory.empty() ? nullptr : working_directory.c_str(),
                   exec_error.write.get());
    }

    // The parent drops its copies of the write ends, so reads see end of file once the child's
    // copies close.
    err.write.reset();
    exec_error.write.reset();
    int exec_errno = 0;
    // A full errno arrives only when the child reached its failure path; the failed child is then
    // reaped before the throw.
    if (::read(exec_error.read.get(), &exec_errno, sizeof exec_errno) == sizeof exec_errno) {
        ::waitpid(pid, nullptr, 0);
        errno = exec_errno;
        fail("cannot start " + path);
    }

    if (terminal) {
        // Dropping the parent's slave lets the master report its end once the child has exited,
        // which finished waits for.
        terminal->slave.reset();
        Session session(pid, std::move(terminal->master), std::move(err.read), Fd(), Connection::terminal);
        return session.run(terminal_input(options.stdin_text), options.time_limit);
    }
    in->read.reset();
    out->write.reset();
    Fd input = std::move(in->write);
    const std::string text = options.stdin_text.value_or("");
    // With no input the pipe closes at once, so a reading child sees end of file immediately.
    if (text.empty()) {
        input.reset();
    }
    Session session(pid, std::move(out->read), std::move(err.read), std::move(input), Connection::pipes);
    return session.run(text, options.time_limit);
}

RunResult run_qlt(const std::vector<std::string>& args, const RunOptions& options) {
    // QLT_BINARY is a macro supplied to this file at build time.
    return run_program(QLT_BINARY, args, options);
}

}  // namespace qlt::testing
