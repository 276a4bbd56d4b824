/*
 * Turns the parsed command line into one handler call. dispatch builds the shared Context from the
 * global options, the clock and the client options, then visits the command variant and calls the
 * matching group's run. Each handler gets the context by reference and loads any configuration it
 * needs itself. Its exceptions leave dispatch unchanged.
 */
#include "commands/dispatch.hpp"

#include "commands/article/article.hpp"
#include "commands/auth/auth.hpp"
#include "commands/board.hpp"
#include "commands/completions.hpp"
#include "commands/config/config.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/issue/issue.hpp"
#include "commands/list.hpp"
#include "commands/open.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "commands/project/project.hpp"
#include "commands/search.hpp"
#include "commands/sprint/sprint.hpp"
#include "commands/user/user.hpp"
#include "commands/version/version.hpp"
#include "commands/work/work.hpp"

namespace qlt::commands {

void dispatch(cli::Cli cli, Io& io, Clock now, quillet_client::ClientOptions client_options) {
    // cli is taken by value so that its config path and instance can be moved into the context;
    // after this only cli.command is read.
    const Context context{io, std::move(cli.config), std::move(cli.instance), std::move(now),
                          std::move(client_options)};
    using C = cli::Commands;
    // The lambdas take each alternative by non-const reference because the variant belongs to the
    // local cli. Every alternative needs a branch, or the visit does not compile.
    std::visit(Overloaded{
                   [&](C::Auth& auth) { auth::run(auth.command, context); },
                   [&](C::List& list) { list::run(list.args, context); },
                   [&](C::Board& board) { board::run(board.command, context); },
                   [&](C::Sprint& sprint) { sprint::run(sprint.command, context); },
                   [&](C::Issue& issue) { issue::run(issue.command, context); },
                   [&](C::Config& config) { config::run(config.command, context); },
                   [&](C::Work& work) { work::run(work.command, context); },
                   [&](C::User& user) { user::run(user.command, context); },
                   [&](C::Project& project) { project::run(project.command, context); },
                   [&](C::Article& article) { article::run(article.command, context); },
                   [&](C::Open& open) { open::run(open.args, context); },
                   [&](C::Search& search) { search::run(search.args, context); },
                   [&](C::Completions& completions) { completions::run(completions.args, context); },
                   [&](C::Version& version) { version::run(version.command, context); },
               },
               cli.command.value);
}

}  // namespace qlt::commands
