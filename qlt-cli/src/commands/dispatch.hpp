#pragma once

#include "qlt/cli/cli.hpp"
#include "qlt/io.hpp"

namespace qlt::commands {

// Runs the one command the line names. Errors of the command pass through unchanged.
void dispatch(cli::Cli cli, Io& io);

}  // namespace qlt::commands
