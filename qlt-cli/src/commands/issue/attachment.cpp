#include "commands/issue/attachment.hpp"

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/attachments.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/files.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::attachment {

namespace {

namespace api = quillet_client::api;
namespace files = quillet_client::files;
using quillet_client::with_context;

void list(const quillet_config::Config& config, const cli::IssueAttachmentListArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto attachments =
        with_context("list attachments", [&] { return api::list_attachments(client, args.issue_id); });
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(attachments));
        return;
    }
    if (attachments.empty()) {
        context.io.out() << fmt::format("No attachments on {}.\n", args.issue_id);
        return;
    }
    presentation::Table table({"ID", "NAME", "SIZE", "CREATED"});
    for (const auto& attachment : attachments) {
        table.add_row({attachment.id, attachment.name, format_size(attachment.size.bytes),
                       quillet_client::output::format_millis(attachment.created)});
    }
    presentation::print_table(context.io, table);
}

void add(const quillet_config::Config& config, const cli::IssueAttachmentAddArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const std::string shown = args.file.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(args.file, error)) {
        throw quillet_client::Error(fmt::format("{} is not a regular file", shown));
    }
    Report lines{.json = false, .dry_run = fmt::format("would attach {} to {}.", shown, args.issue_id), .status = {}};
    if (!runtime::is_dry_run()) {
        const auto attached = with_context(fmt::format("upload {}", shown),
                                           [&] { return api::upload_attachment(client, args.issue_id, args.file); });
        const std::string& name = attached.empty() ? shown : attached.front().name;
        lines.status = quillet_client::text::sanitize(fmt::format("Attached {} to {}.", name, args.issue_id));
    }
    report(context.io, lines);
}

// Where `get` writes without --output: the attachment's own name, only when that is a plain
// file name, so a tracker-supplied name cannot reach outside the current directory.
std::filesystem::path default_destination(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        throw quillet_client::Error(fmt::format(
            "attachment name `{}` is not a plain file name; choose where to save it with --output", name));
    }
    return name;
}

// Opened before anything is fetched, so a destination that cannot be written fails first. The
// requested name is the one the chosen attachment has, so the default is known already; it
// came from the tracker, and a link there is never followed. An --output of /dev/stdout or
// another open descriptor is written through it: the user's redirection decides where the
// bytes go, appending or after what the shell wrote there before.
files::AtomicFile open_destination(const cli::IssueAttachmentGetArgs& args, const std::filesystem::path& destination,
                                   const Io& io) {
    const files::Links links = args.output ? files::Links::follow : files::Links::refuse;
    try {
        return files::AtomicFile(destination, {files::Access::usual, links, files::NamedDescriptors::written_through,
                                               io.inherited()});
    } catch (const files::SymbolicLink&) {
        throw quillet_client::Error(
            fmt::format("`{}` is a symbolic link; choose where to save it with --output", destination.string()));
    } catch (...) {
        quillet_client::rethrow_with_context(fmt::format("write {}", destination.string()));
    }
}

constexpr std::size_t write_size = std::size_t{1} << 20;

// Streams the download into the destination's temporary, renamed over it only once the whole
// file has arrived and passed the download's checks; a named descriptor keeps what arrived.
std::uint64_t save(const quillet_client::Client& client, const api::Attachment& attachment,
                   files::AtomicFile& file, const std::filesystem::path& destination) {
    const std::string write_step = fmt::format("write {}", destination.string());
    // The pieces arrive small; gathered, they reach the disk in a few large writes.
    std::string pending;
    pending.reserve(write_size);
    bool write_failed = false;
    const auto flush = [&] {
        try {
            file.write(pending);
            pending.clear();
        } catch (...) {
            write_failed = true;
            throw;
        }
    };
    const quillet_client::http::BodySink sink = [&](std::string_view chunk) {
        pending += chunk;
        if (pending.size() >= write_size) {
            flush();
        }
    };
    quillet_client::DownloadedFile downloaded;
    try {
        downloaded = api::download_attachment(client, attachment, sink);
    } catch (...) {
        quillet_client::rethrow_with_context(write_failed ? write_step : fmt::format("download {}", attachment.url));
    }
    with_context(write_step, [&] {
        file.write(pending);
        file.commit();
    });
    return downloaded.size;
}

void get(const quillet_config::Config& config, const cli::IssueAttachmentGetArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const std::filesystem::path destination = args.output ? *args.output : default_destination(args.name);
    files::AtomicFile file = open_destination(args, destination, context.io);
    const auto attachments = with_context("list attachments to find target",
                                          [&] { return api::list_attachments(client, args.issue_id); });
    const auto* chosen = [&]() -> const api::Attachment* {
        for (const auto& attachment : attachments) {
            if (attachment.name == args.name) {
                return &attachment;
            }
        }
        return nullptr;
    }();
    if (chosen == nullptr) {
        throw quillet_client::Error(fmt::format("no attachment named `{}` on {}", args.name, args.issue_id));
    }
    // Refused on its own, not as a failed download of an empty address.
    static_cast<void>(api::download_address(*chosen));
    const bool onto_standard_output = file.writes_into(STDOUT_FILENO);
    const std::uint64_t size = save(client, *chosen, file, destination);
    const std::string saved = fmt::format("Saved {} ({} bytes) to {}.", chosen->name, size, destination.string());
    // Standard output that holds the attachment holds nothing else, so a pipe gets its bytes alone.
    Io line_to_error = context.io.with_error_as_output();
    // The one line that --quiet keeps: it says where a tracker-named file went.
    report(onto_standard_output ? line_to_error : context.io,
           status_line(quillet_client::text::sanitize(saved), false, Quiet::ignored));
}

void remove(const quillet_config::Config& config, const cli::IssueAttachmentRemoveArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    if (!runtime::is_dry_run()) {
        with_context(fmt::format("delete attachment {}", args.attachment_id),
                     [&] { api::delete_attachment(client, args.issue_id, args.attachment_id); });
    }
    report(context.io, Report{.json = false,
                              .dry_run = fmt::format("would remove attachment {} from {}.", args.attachment_id, args.issue_id),
                              .status = fmt::format("Removed attachment {} from {}.", args.attachment_id, args.issue_id)});
}

}  // namespace

void run(const quillet_config::Config& config, const cli::IssueAttachmentCommands& command, const Context& context) {
    using C = cli::IssueAttachmentCommands;
    std::visit(Overloaded{
                   [&](const C::List& c) { list(config, c.args, context); },
                   [&](const C::Add& c) { add(config, c.args, context); },
                   [&](const C::Get& c) { get(config, c.args, context); },
                   [&](const C::Remove& c) { remove(config, c.args, context); },
               },
               command.command);
}

std::string format_size(std::int64_t bytes) {
    constexpr std::int64_t kilo = 1024;
    constexpr std::int64_t mega = kilo * 1024;
    constexpr std::int64_t giga = mega * 1024;
    if (bytes < kilo) {
        return fmt::format("{} B", bytes < 0 ? 0 : bytes);
    }
    const auto [unit, name] = bytes < mega   ? std::pair{kilo, "KB"}
                              : bytes < giga ? std::pair{mega, "MB"}
                                             : std::pair{giga, "GB"};
    return fmt::format("{:.2f} {}", static_cast<double>(bytes) / static_cast<double>(unit), name);
}

}  // namespace qlt::commands::issue::attachment
