/*
 * Keeps the one list of signals that are ignored so that they come back from a write as an error
 * rather than end the process. One function ignores them; the other returns them as a set, which
 * ProcessState uses to save and restore their actions.
 */
#include "qlt/ignored_signals.hpp"

#include <array>

namespace qlt {

namespace {

constexpr std::array<int, 2> reported_as_errors = {SIGPIPE, SIGXFSZ};

}  // namespace

void ignore_signals_reported_as_errors() {
    for (const int signal_number : reported_as_errors) {
        ::signal(signal_number, SIG_IGN);
    }
}

sigset_t signals_reported_as_errors() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : reported_as_errors) {
        sigaddset(&set, signal_number);
    }
    return set;
}

}  // namespace qlt
