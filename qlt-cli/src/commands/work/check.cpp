/*
 * Lists the issues with no work logged in a one-day window. The window comes from --date or from
 * context.now(), and the API check runs over it. The result prints as JSON, as one sanitized line
 * per missing row, or as an all-clear. Issues whose work items could not be read are named on
 * stderr afterwards, but when every assigned issue failed, the last failure is rethrown instead.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "commands/work/day_window.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/work/work.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/work_check.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::work::check {

namespace {

// A check that read no issue's work items says nothing about them: fail rather than list them.
void fail_when_nothing_was_checked(const quillet_client::api::WorkCheck& check) {
    // Returns when nothing was assigned or at least one issue was read; e.g. 3 assigned with 2
    // unchecked passes, 3 with 3 throws.
    if (check.assigned == 0 || check.unchecked.size() < check.assigned) {
        return;
    }
    try {
        // Rethrown so rethrow_with_context has a current exception to wrap with the count.
        std::rethrow_exception(check.last_failure);
    } catch (...) {
        quillet_client::rethrow_with_context(
            fmt::format("could not check work items of any of the {} assigned issues", check.assigned));
    }
}

void report_unchecked(Io& io, const std::vector<std::string>& unchecked) {
    if (unchecked.empty()) {
        return;
    }
    // The joined names are sanitized as one string; e.g. two issues A and B give "could not check
    // work items of 2 issues: A, B".
    io.err() << fmt::format("could not check work items of {} {}: {}\n", unchecked.size(),
                            unchecked.size() == 1 ? "issue" : "issues", quillet_client::text::sanitize(fmt::format("{}", fmt::join(unchecked, ", "))));
}

}  // namespace

void run(const quillet_config::Config& config, const cli::WorkCheckArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto window = window_for_date_ms(args.date, context.now());
    const auto check = quillet_client::with_context("check work items", [&] {
        return quillet_client::api::check_work(client, window.start_ms, window.end_ms);
    });
    fail_when_nothing_was_checked(check);
    if (args.json) {
        presentation::print_json(context.io, nlohmann::ordered_json(check.missing));
    } else if (!check.missing.empty()) {
        for (const auto& row : check.missing) {
            context.io.out() << "- " << quillet_client::text::sanitize(row) << '\n';
        }
    } else if (check.unchecked.empty()) {
        context.io.out() << fmt::format("All issues have work logged for {}.\n", window.label);
    }
    report_unchecked(context.io, check.unchecked);
}

}  // namespace qlt::commands::work::check
