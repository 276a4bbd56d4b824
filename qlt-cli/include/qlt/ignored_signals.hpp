#pragma once

#include <signal.h>

namespace qlt {

// Ignores, for the whole run, the signals whose events qlt reports as errors instead of dying
// of them: SIGPIPE (a closed output pipe) and SIGXFSZ (a write past the file size limit, whose
// temporary the ordinary error path then removes).
void ignore_signals_reported_as_errors();

// Those signals, for a program qlt starts to get back at their default actions.
[[nodiscard]] sigset_t signals_reported_as_errors();

}  // namespace qlt
