#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "quillet_client/files.hpp"

// The registry is a fixed table of slots, so the handler touches no allocator and no lock; a
// slot's state is atomic, so a handler running on any thread sees only whole paths.
namespace quillet_client::files {

namespace {

constexpr std::array<int, 4> ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

enum SlotState : int { free_slot, being_written, live };

struct Slot {
    std::atomic<int> state{free_slot};
    std::array<char, PATH_MAX> path{};
};
static_assert(std::atomic<int>::is_always_lock_free);

// A handful is plenty: a command keeps one temporary at a time, a self-update two.
std::array<Slot, 16> slots;
std::array<struct sigaction, ending_signals.size()> previous_actions{};

extern "C" void unlink_and_reraise(int signal_number) {
    const int saved_errno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == live) {
            ::unlink(slot.path.data());
        }
    }
    for (std::size_t i = 0; i < ending_signals.size(); ++i) {
        if (ending_signals[i] == signal_number) {
            ::sigaction(signal_number, &previous_actions[i], nullptr);
        }
    }
    // Still blocked inside this handler: it is delivered to the restored action on return.
    ::raise(signal_number);
    errno = saved_errno;
}

void install_handlers() {
    for (std::size_t i = 0; i < ending_signals.size(); ++i) {
        ::sigaction(ending_signals[i], nullptr, &previous_actions[i]);
        // nohup or a background job asked for this signal to be ignored: a file is no reason to die of it.
        if (previous_actions[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = unlink_and_reraise;
        sigemptyset(&action.sa_mask);
        for (const int other : ending_signals) {
            sigaddset(&action.sa_mask, other);
        }
        ::sigaction(ending_signals[i], &action, nullptr);
    }
}

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ending_signals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

}  // namespace

SignalsBlocked::SignalsBlocked() noexcept {
    const sigset_t blocked = ending_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

SignalsBlocked::~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

UnlinkOnSignal::UnlinkOnSignal(std::string path) {
    if (path.size() >= PATH_MAX) {
        throw_os_error("register temporary file", ENAMETOOLONG);
    }
    static std::once_flag installed;
    std::call_once(installed, install_handlers);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        int expected = free_slot;
        if (slots[i].state.compare_exchange_strong(expected, being_written, std::memory_order_acquire)) {
            std::memcpy(slots[i].path.data(), path.c_str(), path.size() + 1);
            slots[i].state.store(live, std::memory_order_release);
            slot_ = static_cast<int>(i);
            return;
        }
    }
    throw Error("register temporary file: too many temporary files at once");
}

void UnlinkOnSignal::release() noexcept {
    if (slot_ >= 0) {
        slots[static_cast<std::size_t>(slot_)].state.store(free_slot, std::memory_order_release);
        slot_ = -1;
    }
}

}  // namespace quillet_client::files
