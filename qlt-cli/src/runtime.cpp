/*
 * Holds the quiet and dry-run switches as process-wide atomics: install sets them and the two
 * readers return them, with relaxed order that orders nothing else.
 */
#include "qlt/runtime.hpp"

#include <atomic>

namespace qlt::runtime {

namespace {
std::atomic<bool> quiet_flag{false};
std::atomic<bool> dry_run_flag{false};
}  // namespace

void install(bool quiet, bool dry_run) {
    quiet_flag.store(quiet, std::memory_order_relaxed);
    dry_run_flag.store(dry_run, std::memory_order_relaxed);
}

bool is_quiet() { return quiet_flag.load(std::memory_order_relaxed); }
bool is_dry_run() { return dry_run_flag.load(std::memory_order_relaxed); }

}  // namespace qlt::runtime
