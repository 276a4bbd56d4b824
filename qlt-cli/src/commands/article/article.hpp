#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "commands/context.hpp"
#include "commands/report.hpp"
#include "qlt/cli/article.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client::models {
struct Article;
}

// `qlt article`: Knowledge Base articles, and articles as local Markdown files.
namespace qlt::commands::article {

// Loads the active configuration once and runs the sub-command; loading errors pass unchanged.
void run(const cli::ArticleCommands& command, const Context& context);

// The readable id when there is one, else the internal id.
[[nodiscard]] const std::string& display_id(const quillet_client::models::Article& article);

// The reporter's lines of a dry run, and of a status line (or the envelope under `json`).
[[nodiscard]] Report dry_run_line(std::string what);
[[nodiscard]] Report status_line(std::string status, bool json = false);

// Replaces or creates the file atomically; a failure leaves the old file whole.
void save_file(const std::filesystem::path& path, std::string_view text);

namespace list {
void run(const quillet_config::Config& config, const cli::ArticleListArgs& args, const Context& context);
}
namespace inspect {
void run(const quillet_config::Config& config, const cli::ArticleInspectArgs& args, const Context& context);
}
namespace pull {
// "{display id}.md"; refused for an id that cannot be one plain file name.
[[nodiscard]] std::filesystem::path default_out_path(const quillet_client::models::Article& article);
void run(const quillet_config::Config& config, const cli::ArticlePullArgs& args, const Context& context);
}  // namespace pull
namespace push {
void run(const quillet_config::Config& config, const cli::ArticlePushArgs& args, const Context& context);
}
namespace create {
void run(const quillet_config::Config& config, const cli::ArticleCreateArgs& args, const Context& context);
}
namespace remove {
void run(const quillet_config::Config& config, const cli::ArticleDeleteArgs& args, const Context& context);
}

}  // namespace qlt::commands::article
