/*
 * Runs qlt, or builds run options, with a temporary home's environment; `extra` entries are laid
 * over it and win where names clash.
 */
#include "home_run.hpp"

namespace qlt::testing {

RunOptions options_in(const TempHome& home, const Environment& extra) {
    RunOptions options;
    options.env = home.env();
    for (const auto& [name, value] : extra) {
        options.env[name] = value;
    }
    return options;
}

RunResult run_qlt_in(const TempHome& home, const std::vector<std::string>& args, const Environment& extra) {
    return run_qlt(args, options_in(home, extra));
}

}  // namespace qlt::testing
