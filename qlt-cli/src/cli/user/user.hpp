#pragma once

#include "cli/read.hpp"
#include "qlt/cli/args/user.hpp"
#include "qlt/cli/grammar.hpp"

// The `user` group's builder and the readers of its records.
namespace qlt::cli {

[[nodiscard]] Command user_command();
[[nodiscard]] UserMeArgs read(const Matches& matches, Into<UserMeArgs>);
[[nodiscard]] UserListArgs read(const Matches& matches, Into<UserListArgs>);
[[nodiscard]] UserShowArgs read(const Matches& matches, Into<UserShowArgs>);

}  // namespace qlt::cli
