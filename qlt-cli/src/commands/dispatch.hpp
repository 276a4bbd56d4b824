#pragma once

#include "commands/context.hpp"
#include "qlt/cli/cli.hpp"
#include "qlt/io.hpp"

namespace qlt::commands {

// Runs the one command the line names, with `now` as its clock. Errors of the command pass
// through unchanged.
void dispatch(cli::Cli cli, Io& io, Clock now);
void dispatch(cli::Cli cli, Io& io);

}  // namespace qlt::commands
