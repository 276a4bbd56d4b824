/*
 * Runs qlt's entry point inside the test process so that it sees what a child process would see.
 * Scoped guards swap in a minimal environment, change the working directory and point the three
 * standard descriptors at in-memory files, while a watchdog thread bounds the run. The guards are
 * built in a fixed order and undone in reverse: the watchdog is joined, the streams are flushed
 * and reset, the descriptors are restored, then the directory and then the environment. The
 * captured text is read only after all of that, from memory files that outlive the guards.
 */
#include "in_process.hpp"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "qlt/entry.hpp"

extern char** environ;

namespace qlt::testing {

namespace {

// Reads errno when it builds the message, so it must be called straight after the failing call,
// before anything else can change errno.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Flushes both the C++ streams and the C streams. Before the redirection this sends the test's own
// pending output to the real descriptors. After the run it pushes the entry's buffered output into
// the memory files.
void flush_standard_streams() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

// The process's whole environment replaced for the life of the object.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const Environment& env) {
        // Each entry is copied as a whole "name=value" string before the environment is cleared.
        // The null check on environ covers an environment that is already empty.
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) saved_.emplace_back(*entry);
        replace_with(env);
    }
    // Splits each saved entry at its first '=', so a value that itself holds '=' comes back whole.
    ~ScopedEnvironment() {
        ::clearenv();
        for (const std::string& entry : saved_) {
            const auto equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Clearing first means only the given variables are visible, with nothing left over from the
    // test process.
    static void replace_with(const Environment& env) {
        ::clearenv();
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::string> saved_;
};

// The working directory changed for the life of the object, when one is given.
class ScopedDirectory {
public:
    explicit ScopedDirectory(const std::optional<std::filesystem::path>& directory) {
        // With no directory, previous_ stays -1 and the destructor does nothing.
        if (!directory) return;
        // Holding a descriptor to the old directory lets the destructor return with fchdir without
        // resolving any path.
        previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (previous_ < 0) fail("open the working directory");
        // The constructor throws here, so no destructor will run; the descriptor is closed by hand
        // before throwing.
        if (::chdir(directory->c_str()) != 0) {
            ::close(previous_);
            fail("chdir " + directory->string());
        }
    }
    ~ScopedDirectory() {
        if (previous_ < 0) return;
        // A failure cannot be reported from a destructor, so the result is dropped.
        [[maybe_unused]] const int back = ::fchdir(previous_);
        ::close(previous_);
    }
    ScopedDirectory(const ScopedDirectory&) = delete;
    ScopedDirectory& operator=(const ScopedDirectory&) = delete;

private:
    int previous_ = -1;
};

// One standard descriptor pointed at a file of its own for the life of the object.
class ScopedDescriptor {
public:
    // The original descriptor is first duplicated to a number of 3 or more, so the copy cannot
    // land on 0 to 2. Close-on-exec keeps the copy out of any program the entry starts. Only then
    // is the target pointed at the replacement.
    ScopedDescriptor(int target, int replacement) : target_(target), saved_(::fcntl(target, F_DUPFD_CLOEXEC, 3)) {
        if (saved_ < 0 || ::dup2(replacement, target) < 0) fail("redirect descriptor " + std::to_string(target));
    }
    ~ScopedDescriptor() {
        ::dup2(saved_, target_);
        ::close(saved_);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    // The descriptor as it was, to report on.
    [[nodiscard]] int saved() const { return saved_; }

private:
    int target_;
    int saved_;
};

// A file in memory: what a stream writes, or an empty standard input.
class MemoryFile {
public:
    // An anonymous in-memory file, closed on exec like the saved descriptors.
    explicit MemoryFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
        if (fd_ < 0) fail("memfd_create");
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    [[nodiscard]] int fd() const { return fd_; }

    // Uses pread from offset 0, so the file offset moved forward by the run's writes does not
    // matter. A read interrupted by a signal is retried, and a read of 0 bytes marks the end.
    [[nodiscard]] std::string text() const {
        std::string text;
        char buffer[8192];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail("read the captured output");
            if (n == 0) return text;
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

private:
    int fd_;
};

// Ends this process when a line runs past its limit, as the process runner kills the child:
// nothing in-process can stop the line itself.
class Watchdog {
public:
    // The thread waits on the condition variable for up to limit. The predicate guards against
    // spurious wakeups and against done_ being set before the wait starts. On a timeout it writes
    // to report_fd and aborts the whole process.
    Watchdog(std::chrono::milliseconds limit, int report_fd, std::string line)
        : thread_([this, limit, report_fd, line = std::move(line)] {
              std::unique_lock lock(mutex_);
              if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
                  const std::string message = "in-process run outlived its time limit: " + line + "\n";
                  [[maybe_unused]] const auto written = ::write(report_fd, message.data(), message.size());
                  std::abort();
              }
          }) {}
    // done_ is set under the lock so the waiting thread cannot miss it. The join means the
    // watchdog never outlives the members its thread uses.
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    // Declared last, so the mutex, condition variable and flag are built before the thread starts
    // using them.
    std::thread thread_;
};

// Standard input at its end from the first read, and every stream's state as before.
void reset_standard_streams() {
    // The EOF and error flags and the failbit the run leaves on the C and C++ streams are cleared,
    // so the next test reads and writes normally.
    std::clearerr(stdin);
    ::__fpurge(stdin);
    std::cin.clear();
    std::cout.clear();
    std::cerr.clear();
    std::clearerr(stdout);
    std::clearerr(stderr);
}

// For {"user", "me"} this gives "qlt user me"; it is used only in the watchdog's message.
std::string joined(const std::vector<std::string>& args) {
    std::string line = "qlt";
    for (const std::string& arg : args) line += " " + arg;
    return line;
}

}  // namespace

RunResult run_qlt_in_process(const std::vector<std::string>& args, const RunOptions& options) {
    // An empty stdin_text is allowed, because the no_input file is empty anyway.
    if (options.terminal_width || !options.stdin_text.value_or("").empty()) {
        throw std::logic_error("a line with standard input or a terminal needs a process of its own");
    }
    // argv[0] is the executable's path, so the entry sees the same argument vector a real run
    // would get.
    std::vector<std::string> argv{QLT_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    quillet_client::ClientOptions client_options;
    // The pause hook does nothing, so GET retries follow one another without waiting.
    client_options.pause = [](std::chrono::milliseconds) {};

    // Declared outside the inner block so the files outlive the descriptor guards and can be read
    // after the descriptors are restored.
    const MemoryFile no_input("qlt-stdin");
    const MemoryFile out("qlt-stdout");
    const MemoryFile err("qlt-stderr");
    RunResult result;
    {
        const ScopedEnvironment environment(minimal_environment(options.env));
        const ScopedDirectory directory(options.working_directory);
        flush_standard_streams();
        const ScopedDescriptor in(STDIN_FILENO, no_input.fd());
        const ScopedDescriptor standard_out(STDOUT_FILENO, out.fd());
        const ScopedDescriptor standard_err(STDERR_FILENO, err.fd());
        {
            // Reports to the saved original standard error, because standard error itself now
            // points into err.
            const Watchdog watchdog(options.time_limit, standard_err.saved(), joined(args));
            result.status = qlt::run_in_process(argv, client_options);
        }
        // Must come before the descriptor guards are destroyed, or buffered output would reach the
        // real terminal instead of the memory files.
        flush_standard_streams();
        reset_standard_streams();
    }
    result.out = out.text();
    result.err = err.text();
    return result;
}

}  // namespace qlt::testing
