#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/auth.hpp"

// `qlt auth verify`: proves that the active configuration's token still works.
namespace qlt::commands::auth::verify {

void run(const cli::AuthVerifyArgs& args, const Context& context);

}  // namespace qlt::commands::auth::verify
