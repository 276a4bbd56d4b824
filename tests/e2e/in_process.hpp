#pragma once

#include <string>
#include <vector>

#include "process_runner.hpp"

namespace qlt::testing {

// Runs a command line through qlt's entry inside this process, as run_qlt runs the executable:
// the environment, working directory and empty standard input it would get, with standard
// output and standard error captured. The client skips its pauses between GET retries. The
// environment, working directory, standard streams and what the entry sets are put back
// afterwards. Lines with standard input or a terminal need a process of their own (run_qlt).
// A line that outlives its time limit ends this process.
[[nodiscard]] RunResult run_qlt_in_process(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace qlt::testing
