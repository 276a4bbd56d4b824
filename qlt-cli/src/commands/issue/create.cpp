/*
 * Creates an issue. The request is built first, with the description read from the argument or its
 * file. A dry run then reports only the planned POST, while a real run creates the issue and
 * reports its id and summary, plus the issue's JSON when --json is set.
 */
#include "commands/issue/create.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/input.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::create {

void run(const quillet_config::Config& config, const cli::IssueCreateArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    // The description is read before the dry-run check, so any error in reading it also stops a
    // dry run.
    const quillet_client::api::CreateIssueRequest request{
        args.project, args.summary, read_text_arg(context.io, args.description, args.description_file).value_or(""),
        args.issue_type, args.assignee};
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would POST /api/issues for project '{}' with summary '{}'",
                                                    args.project, args.summary)));
        return;
    }
    const auto issue = quillet_client::with_context(
        "create issue", [&] { return quillet_client::api::create_issue(client, request); });
    // Without --json, an empty JSON value is passed to report, and the issue is not serialized.
    const auto shown = args.json ? quillet_client::with_context("serialize issue as JSON",
                                                                [&] { return quillet_client::to_json(issue); })
                                 : nlohmann::ordered_json();
    // The id and summary come back from the tracker and are sanitized before they reach the status
    // line.
    report(context.io,
           status_line(fmt::format("Created {}: {}", quillet_client::text::sanitize(issue.idReadable),
                                   quillet_client::text::sanitize(issue.summary)),
                       args.json),
           shown);
}

}  // namespace qlt::commands::issue::create
