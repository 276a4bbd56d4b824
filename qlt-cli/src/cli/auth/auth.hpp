#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/auth.hpp"
#include "qlt/cli/grammar.hpp"

// The `auth` group's builder and the readers of its records.
namespace qlt::cli {

[[nodiscard]] Command auth_command();
[[nodiscard]] AuthLoginArgs read(const Matches& matches, Into<AuthLoginArgs>);
[[nodiscard]] AuthListArgs read(const Matches& matches, Into<AuthListArgs>);
[[nodiscard]] AuthUseArgs read(const Matches& matches, Into<AuthUseArgs>);
[[nodiscard]] AuthLogoutArgs read(const Matches& matches, Into<AuthLogoutArgs>);
[[nodiscard]] AuthVerifyArgs read(const Matches& matches, Into<AuthVerifyArgs>);

}  // namespace qlt::cli
