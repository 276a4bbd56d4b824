/*
 * Runs `issue apply`: it checks the command text and the issue list, then sends them in one
 * request unless this is a dry run. It reports either the planned request or the result.
 */
#include "commands/issue/apply.hpp"

#include <fmt/format.h>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/tracker_commands.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::apply {

void run(const quillet_config::Config& config, const cli::IssueApplyArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // A command of only whitespace counts as missing, just like an empty one; both checks run
    // before any request, on dry runs too.
    if (quillet_client::text::is_blank(args.command)) {
        throw quillet_client::Error("--command is required");
    }
    if (args.issue_ids.empty()) {
        throw quillet_client::Error("at least one issue id is required");
    }
    // Example: ids A-1 and A-2 give "A-1, A-2", and that text is used in both the dry-run line and
    // the status line.
    const auto ids = fmt::format("{}", fmt::join(args.issue_ids, ", "));
    if (!runtime::is_dry_run()) {
        quillet_client::with_context(fmt::format("apply `{}`", args.command), [&] {
            quillet_client::api::apply_command(client, args.command, args.issue_ids);
        });
    }
    report(context.io, Report{.dry_run = fmt::format("would POST /api/commands with `{}` on {} issue(s): {}",
                                                     args.command, args.issue_ids.size(), ids),
                              .status = fmt::format("Applied `{}` to {}.", args.command, ids)});
}

}  // namespace qlt::commands::issue::apply
