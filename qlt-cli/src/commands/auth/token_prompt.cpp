#include "commands/auth/token_prompt.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace qlt::commands::auth {

namespace {

constexpr std::array<int, 4> interrupting_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler needs to put the terminal back; set only while echo is off.
volatile std::sig_atomic_t echo_off_fd = -1;
termios saved_settings{};
// The actions the signals had before, so that whatever else cleans up on them (temporary
// files) still runs after the terminal is restored.
std::array<struct sigaction, interrupting_signals.size()> previous_actions{};

extern "C" void restore_and_reraise(int signal_number) {
    if (echo_off_fd >= 0) {
        ::tcsetattr(echo_off_fd, TCSANOW, &saved_settings);
    }
    for (std::size_t i = 0; i < interrupting_signals.size(); ++i) {
        if (interrupting_signals[i] == signal_number) {
            ::sigaction(signal_number, &previous_actions[i], nullptr);
        }
    }
    // Blocked inside this handler, it reaches the restored action when the handler returns.
    std::raise(signal_number);
}

class Terminal {
public:
    Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        // ENXIO: the process has no controlling terminal (a script, a CI job, setsid).
        if (fd_ < 0 && errno == ENXIO) {
            throw quillet_client::Error("there is no terminal to read the token from");
        }
        if (fd_ < 0) {
            quillet_client::throw_os_error("open the terminal", errno);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    ~Terminal() { ::close(fd_); }

    [[nodiscard]] int fd() const { return fd_; }

    void write(std::string_view text) const {
        while (!text.empty()) {
            const ssize_t written = ::write(fd_, text.data(), text.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written < 0) {
                quillet_client::throw_os_error("write to the terminal", errno);
            }
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    }

private:
    int fd_;
};

// Echo stays off for the life of this object; signal handlers restore it on an interrupt.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd, &saved_settings) != 0) {
            quillet_client::throw_os_error("read the terminal settings", errno);
        }
        for (std::size_t i = 0; i < interrupting_signals.size(); ++i) {
            ::sigaction(interrupting_signals[i], nullptr, &previous_actions[i]);
            // A signal the process ignores (nohup, a background job) must not start ending it.
            if (previous_actions[i].sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = restore_and_reraise;
            sigemptyset(&action.sa_mask);
            ::sigaction(interrupting_signals[i], &action, nullptr);
        }
        echo_off_fd = fd;
        termios hidden = saved_settings;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        hidden.c_lflag |= ECHONL;
        if (::tcsetattr(fd, TCSANOW, &hidden) != 0) {
            const int error_number = errno;
            restore();
            quillet_client::throw_os_error("switch terminal echo off", error_number);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    ~EchoOff() { restore(); }

private:
    void restore() {
        ::tcsetattr(fd_, TCSANOW, &saved_settings);
        echo_off_fd = -1;
        for (std::size_t i = 0; i < interrupting_signals.size(); ++i) {
            ::sigaction(interrupting_signals[i], &previous_actions[i], nullptr);
        }
    }

    int fd_;
};

// One line without its line break; the buffer is handed to the secret holder whole.
quillet_client::SecretString read_line(int fd) {
    std::string line;
    line.reserve(4096);  // room enough that no token outgrows it and leaves a copy behind
    for (;;) {
        char c = 0;
        const ssize_t count = ::read(fd, &c, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            quillet_client::SecretString wipe_on_exit(std::move(line));
            quillet_client::throw_os_error("read from the terminal", errno);
        }
        if (count == 0 && line.empty()) {
            throw quillet_client::Error("unexpected end of input");
        }
        if (count == 0 || c == '\n') {
            break;
        }
        line += c;
    }
    quillet_client::SecretString secret(std::move(line));
    if (!quillet_client::text::is_valid_utf8(secret.expose())) {
        throw quillet_client::Error("stream did not contain valid UTF-8");
    }
    return secret;
}

}  // namespace

quillet_client::SecretString read_hidden_line(std::string_view prompt) {
    const Terminal terminal;
    // Echo goes off before the prompt shows, or a token typed the instant it appears is echoed.
    const EchoOff echo_off(terminal.fd());
    terminal.write(prompt);
    return read_line(terminal.fd());
}

}  // namespace qlt::commands::auth
