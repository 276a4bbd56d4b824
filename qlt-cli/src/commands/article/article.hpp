#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/article.hpp"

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

// An article file as push or create read it, with what tells whether it was saved again
// while the request was in flight: its size, modification time and digest.
class LocalFile {
public:
    // Reads the whole file as UTF-8 text. Throws "read {file}" over the cause.
    explicit LocalFile(std::filesystem::path path);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] const std::string& text() const { return text_; }
    // Whether the file still has the size, modification time and content it was read with.
    [[nodiscard]] bool unchanged() const;

    // Replaces the file with `text` through a temporary, unless by the rename it no longer holds
    // what was read: then it is left as it is and the error "{file} changed while it was pushed;
    // ..." is thrown, `note` appended. Other failures get the context "rewrite {file}".
    void rewrite(std::string_view text, std::string_view note = {}) const;

private:
    std::filesystem::path path_;
    std::string text_;
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type modified_{};
    std::string sha256_;
};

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
