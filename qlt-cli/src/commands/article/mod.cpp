#include <variant>

#include "commands/article/article.hpp"
#include "commands/overloaded.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article {

const std::string& display_id(const quillet_client::models::Article& article) {
    return article.idReadable.empty() ? article.id : article.idReadable;
}

Report dry_run_line(std::string what) {
    Report lines;
    lines.dry_run = std::move(what);
    return lines;
}

Report status_line(std::string status, bool json) {
    Report lines;
    lines.json = json;
    lines.status = std::move(status);
    return lines;
}

void save_file(const std::filesystem::path& path, std::string_view text) {
    quillet_client::files::write_file(path, text);
}

void run(const cli::ArticleCommands& command, const Context& context) {
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    using C = cli::ArticleCommands;
    std::visit(Overloaded{
                   [&](const C::List& sub) { list::run(config, sub.args, context); },
                   [&](const C::Inspect& sub) { inspect::run(config, sub.args, context); },
                   [&](const C::Pull& sub) { pull::run(config, sub.args, context); },
                   [&](const C::Push& sub) { push::run(config, sub.args, context); },
                   [&](const C::Create& sub) { create::run(config, sub.args, context); },
                   [&](const C::Delete& sub) { remove::run(config, sub.args, context); },
               },
               command.command);
}

}  // namespace qlt::commands::article
