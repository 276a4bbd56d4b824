/*
 * Runs one command line from start to end. It claims the standard descriptors, ignores the signals
 * reported as errors, parses the arguments, installs logging and the quiet and dry-run flags, and
 * dispatches. Any std::exception becomes an error report and status 1. main leaves this process
 * state for the exit; run_in_process instead holds a ProcessState guard that restores the flags,
 * logging, signal actions and input state when the run returns.
 */
#include "qlt/entry.hpp"

#include <csignal>
#include <ostream>
#include <map>
#include <optional>
#include <variant>

#include "commands/dispatch.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/cli/parse.hpp"
#include "qlt/error_report.hpp"
#include "qlt/ignored_signals.hpp"
#include "qlt/io.hpp"
#include "qlt/logging.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/log.hpp"

namespace qlt {

namespace {

// Whether the process ends with the run, or goes on to run more lines.
enum class Afterwards { process_ends, process_goes_on };

// What a run sets for the whole process, put back when the guard goes.
class ProcessState {
public:
    // Only reads (new action null) the actions of the signals run will ignore, before it ignores
    // them.
    ProcessState() : quiet_(runtime::is_quiet()), dry_run_(runtime::is_dry_run()) {
        const sigset_t ignored = signals_reported_as_errors();
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            if (sigismember(&ignored, signal_number) == 1) {
                ::sigaction(signal_number, nullptr, &actions_[signal_number]);
            }
        }
    }
    // Logging is uninstalled only if this run installed it; the signal actions go back last.
    ~ProcessState() {
        if (input_ != nullptr) input_->clear();
        if (log_installed_) quillet_client::log::uninstall();
        runtime::install(quiet_, dry_run_);
        for (const auto& [signal_number, action] : actions_) {
            ::sigaction(signal_number, &action, nullptr);
        }
    }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    void log_installed() { log_installed_ = true; }
    // The standard input stream outlives the run; its end-of-input state must not.
    void clear_afterwards(std::istream& input) { input_ = &input; }

private:
    bool quiet_;
    bool dry_run_;
    std::map<int, struct sigaction> actions_;
    bool log_installed_ = false;
    std::istream* input_ = nullptr;
};

int run(const std::vector<std::string>& argv, quillet_client::ClientOptions client_options, Afterwards afterwards) {
    // With no guard the changed state stays, as the process ends anyway.
    std::optional<ProcessState> restored;
    if (afterwards == Afterwards::process_goes_on) restored.emplace();
    auto inherited = claim_standard_descriptors();
    ignore_signals_reported_as_errors();

    Io io = Io::system(std::move(inherited));
    if (restored) restored->clear_afterwards(io.in());

    // A ParseExit (help, version or usage error) prints its buffered text and status without
    // logging being set up.
    cli::ParseOutcome outcome = cli::try_parse(argv, stdout_terminal_width().value_or(cli::default_help_width));
    if (const auto* exit = std::get_if<cli::ParseExit>(&outcome)) {
        io.out() << exit->out << std::flush;
        io.err() << exit->err << std::flush;
        return exit->status;
    }
    cli::Cli& parsed = std::get<cli::Cli>(outcome);
    try {
        init_tracing(parsed.verbose);
    } catch (const LoggingInstallError& error) {
        io.err() << "fatal: " << error.what() << '\n';
        return logging_install_failure_status;
    }
    // Marked only after install succeeded, so the destructor never uninstalls a log it never
    // installed.
    if (restored) restored->log_installed();
    runtime::install(parsed.quiet, parsed.dry_run);

    try {
        commands::dispatch(std::move(parsed), io, commands::wall_clock, std::move(client_options));
        // Output is flushed and checked here, so a failed write gives status 1 instead of 0.
        io.out().flush();
        if (!io.out()) {
            throw std::runtime_error("write to standard output failed");
        }
        return 0;
    } catch (const std::exception& error) {
        io.err() << format_error_report(error) << std::flush;
        return 1;
    }
}

}  // namespace

int main(int argc, const char* const* argv) {
    return run(std::vector<std::string>(argv, argv + argc), {}, Afterwards::process_ends);
}

// For callers that run more lines in this process, such as tests.
int run_in_process(const std::vector<std::string>& argv, quillet_client::ClientOptions client_options) {
    return run(argv, std::move(client_options), Afterwards::process_goes_on);
}

}  // namespace qlt
