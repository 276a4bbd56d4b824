/*
 * Deletes one work item after a yes/no question that --yes skips. A refusal still produces a
 * report, marked aborted. The delete call is skipped in a dry run, and emit_outcome builds the
 * single report for every path, as JSON or text.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/confirm.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "commands/work/work.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/work_items.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::work::delete_cmd {

void emit_outcome(Io& io, const cli::WorkDeleteArgs& args, Aborted aborted) {
    // The status names the item only when the user did not refuse.
    const auto status = aborted == Aborted::yes
                            ? std::string("Aborted.")
                            : fmt::format("Deleted work item {} from {}.", args.work_id, args.issue_id);
    report(io,
           Report{.json = args.json,
                  .dry_run = fmt::format("would delete work item {} from {}.", args.work_id, args.issue_id),
                  .status = status},
           action_envelope("issue", args.issue_id, "work-delete", {{"work_id", args.work_id}}, aborted));
}

void run(const quillet_config::Config& config, const cli::WorkDeleteArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto question = fmt::format("Delete work item {} from {}? [y/N] ", args.work_id, args.issue_id);
    // On refusal nothing is sent; only the aborted outcome is reported.
    if (!confirm(context.io, question, args.yes ? Confirm::skip : Confirm::ask)) {
        emit_outcome(context.io, args, Aborted::yes);
        return;
    }
    if (!runtime::is_dry_run()) {
        quillet_client::with_context(fmt::format("delete work item {}", args.work_id), [&] {
            quillet_client::api::delete_work_item(client, args.issue_id, args.work_id);
        });
    }
    emit_outcome(context.io, args, Aborted::no);
}

}  // namespace qlt::commands::work::delete_cmd
