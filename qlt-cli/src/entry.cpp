#include "qlt/entry.hpp"

#include <iostream>

#include "commands/dispatch.hpp"
#include "qlt/cli/cli.hpp"
#include "qlt/error_report.hpp"
#include "qlt/ignored_signals.hpp"
#include "qlt/io.hpp"
#include "qlt/logging.hpp"
#include "qlt/runtime.hpp"

namespace qlt {

int main(int argc, const char* const* argv) {
    const StandardInput standard_input = claim_standard_input();
    ignore_signals_reported_as_errors();

    cli::Cli parsed = cli::Cli::parse(argc, argv);
    try {
        init_tracing(parsed.verbose);
    } catch (const LoggingInstallError& error) {
        std::cerr << "fatal: " << error.what() << '\n';
        return logging_install_failure_status;
    }
    runtime::install(parsed.quiet, parsed.dry_run);

    Io io = Io::system(standard_input);
    try {
        commands::dispatch(std::move(parsed), io);
        io.out().flush();
        if (!io.out()) {
            throw std::runtime_error("write to standard output failed");
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << format_error_report(error) << std::flush;
        return 1;
    }
}

}  // namespace qlt
