/*
 * Deletes one issue by id. A dry run only reports the request it would send. Otherwise the user is
 * asked to confirm unless --yes was given, and only a yes leads to the delete call and the status
 * line.
 */
#include "commands/issue/delete.hpp"

#include <fmt/format.h>

#include "commands/toolkit/confirm.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::delete_cmd {

void run(const quillet_config::Config& config, const cli::IssueDeleteArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would DELETE /api/issues/{}", args.issue_id)));
        return;
    }
    if (!confirm(context.io, fmt::format("Delete issue {}? [y/N] ", args.issue_id),
                 args.yes ? Confirm::skip : Confirm::ask)) {
        report(context.io, aborted_line());
        return;
    }
    // If the delete throws, the exception leaves run before the status line, so "Deleted issue" is
    // printed only after the call has returned normally.
    quillet_client::with_context(fmt::format("delete {}", args.issue_id),
                                 [&] { quillet_client::api::delete_issue(client, args.issue_id); });
    report(context.io, status_line(fmt::format("Deleted issue {}.", args.issue_id)));
}

}  // namespace qlt::commands::issue::delete_cmd
