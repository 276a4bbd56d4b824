#pragma once

#include "commands/context.hpp"
#include "qlt/cli/user.hpp"

namespace quillet_client {
class Client;
}
namespace quillet_client::models {
struct User;
}

// `qlt user me|list|show`: tracker users, read only.
namespace qlt::commands::user {

void run(const cli::UserCommands& command, const Context& context);

void me(const quillet_client::Client& client, const cli::UserMeArgs& args, Io& io);
void list(const quillet_client::Client& client, const cli::UserListArgs& args, Io& io);
void show(const quillet_client::Client& client, const cli::UserShowArgs& args, Io& io);

// "login (Full Name)", or the login alone when the full name is empty.
void print_user_line(Io& io, const quillet_client::models::User& user);

}  // namespace qlt::commands::user
