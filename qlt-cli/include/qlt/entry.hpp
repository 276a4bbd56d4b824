#pragma once

#include <string>
#include <vector>

#include "quillet_client/client_options.hpp"

namespace qlt {

// The whole process: parse, set up logging and the run flags, dispatch, report.
// Returns the exit status.
[[nodiscard]] int main(int argc, const char* const* argv);

// As `main` for `argv` (the program path first), with `client_options` for every client a
// command makes, and for a process that goes on afterwards: the run flags, the log output and
// SIGPIPE's disposition are put back as they were. For command lines run inside a test process,
// one at a time, with no log output installed.
[[nodiscard]] int run_in_process(const std::vector<std::string>& argv, quillet_client::ClientOptions client_options);

}  // namespace qlt
