/*
 * Holds what the article subcommands share. This includes the dispatcher that loads the active
 * configuration and visits the command variant, and `display_id`. It also implements `LocalFile`,
 * which records a file's size, write time and SHA-256 right after reading it. `rewrite` builds the
 * replacement through `AtomicFile` and hands the change check to `commit`, so edits made while a
 * request was in flight are not overwritten.
 */
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "commands/article/article.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/input.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "quillet_client/digest.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::article {

const std::string& display_id(const quillet_client::models::Article& article) {
    return article.idReadable.empty() ? article.id : article.idReadable;
}

namespace {

// A separate type, so `rewrite` can let this error pass without wrapping it in "rewrite {file}"
// context.
class FileChanged : public quillet_client::Error {
public:
    using Error::Error;
};

}  // namespace

LocalFile::LocalFile(std::filesystem::path path) : path_(std::move(path)) {
    quillet_client::with_context(fmt::format("read {}", path_.string()), [&] {
        text_ = read_file_text(path_);
        // Taken after the read: a save in between shows as a digest that differs.
        std::error_code error;
        // The `error_code` overloads report failure through `error` instead of throwing. The
        // modification time is read only if the size read succeeded.
        size_ = std::filesystem::file_size(path_, error);
        if (!error) {
            modified_ = std::filesystem::last_write_time(path_, error);
        }
        // A failure of either call is thrown inside the "read {file}" context.
        if (error) {
            quillet_client::throw_os_error("inspect", error.value());
        }
    });
    // The digest is computed from the text actually read, which is what `unchanged` compares
    // against.
    sha256_ = quillet_client::sha256_hex(text_);
}

bool LocalFile::unchanged() const {
    std::error_code error;
    // A different size, a different write time or any stat error means the file changed, and this
    // is decided before reading it again.
    if (std::filesystem::file_size(path_, error) != size_ || error ||
        std::filesystem::last_write_time(path_, error) != modified_ || error) {
        return false;
    }
    try {
        // The read is capped at the recorded size, and the digest catches an edit that kept both
        // the size and the time.
        return quillet_client::sha256_hex(quillet_client::files::read_file(path_, {.max_bytes = size_})) == sha256_;
    } catch (const quillet_client::Error&) {
        return false;  // gone, unreadable or grown: not what was read
    }
}

void LocalFile::rewrite(std::string_view text, std::string_view note) const {
    const auto file = path_.string();
    // The lambda captures `file` and `note` by reference; both outlive the `commit` call that runs
    // it.
    const auto refuse_if_changed = [&] {
        if (!unchanged()) {
            throw FileChanged(fmt::format("{} changed while it was pushed; the tracker has the pushed version, the "
                                          "file was left as it is (front matter not updated){}",
                                          file, note));
        }
    };
    try {
        // The new text goes into a temporary first; the target is replaced only when `commit`
        // succeeds.
        quillet_client::files::AtomicFile replacement(path_);
        replacement.write(text);
        replacement.commit(refuse_if_changed);
    } catch (const FileChanged&) {
        throw;
    } catch (...) {
        // Any other failure, from writing or committing, gets the context "rewrite {file}".
        quillet_client::rethrow_with_context(fmt::format("rewrite {}", file));
    }
}

void run(const cli::ArticleCommands& command, const Context& context) {
    // Configuration is loaded before dispatch, so a loading error comes before any subcommand
    // work. Only `first` of the pair is used here.
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    using C = cli::ArticleCommands;
    // `Overloaded` must have one handler for every alternative, or the visit does not compile.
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
