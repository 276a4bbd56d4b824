#pragma once

#include <string>
#include <vector>

#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {

// Run options whose environment is the home's, with `extra` added or overriding.
[[nodiscard]] RunOptions options_in(const TempHome& home, const Environment& extra = {});

// Runs qlt with the home's environment plus `extra`.
[[nodiscard]] RunResult run_qlt_in(const TempHome& home, const std::vector<std::string>& args,
                                   const Environment& extra = {});

}  // namespace qlt::testing
