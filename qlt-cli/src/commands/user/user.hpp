#pragma once

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/io.hpp"
#include "qlt/cli/args/user.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client::models {
struct User;
}

// `qlt user me|list|show`: tracker users, read only.
namespace qlt::commands::user {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::UserCommands& command, const Context& context);

void me(const quillet_config::Config& config, const cli::UserMeArgs& args, const Context& context);
void list(const quillet_config::Config& config, const cli::UserListArgs& args, const Context& context);
void show(const quillet_config::Config& config, const cli::UserShowArgs& args, const Context& context);

// "login (Full Name)", or the login alone when the full name is empty; a line break.
void print_user_line(Io& io, const quillet_client::models::User& user);

}  // namespace qlt::commands::user
