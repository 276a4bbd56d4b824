#pragma once

#include "commands/toolkit/context.hpp"
#include "qlt/cli/command_line.hpp"
#include "qlt/io.hpp"

namespace qlt::commands {

// Runs the one command the line names, with `now` as its clock and `client_options` for its
// clients. Errors of the command pass through unchanged.
void dispatch(cli::Cli cli, Io& io, Clock now = wall_clock, quillet_client::ClientOptions client_options = {});

}  // namespace qlt::commands
