#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/search.hpp"

// `qlt search`: issues matching a free-text query, one line each or as JSON.
namespace qlt::commands::search {

void run(const cli::SearchArgs& args, const Context& context);

}  // namespace qlt::commands::search
