/*
 * Searches issues with a free-text query and prints them as JSON or as one "id<TAB>summary" line
 * each. run loads the active configuration, joins the query words into one string and hands it to
 * fetch. fetch asks for a single page when --top is set and for every match otherwise.
 */
#include "commands/search.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/toolkit/context.hpp"
#include "commands/toolkit/input.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/issues.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::search {

namespace {

using quillet_client::text::sanitize;

std::vector<quillet_client::models::Issue> fetch(const quillet_client::Client& client, const std::string& query,
                                         const cli::SearchArgs& args) {
    // Both branches share the "search" label, so an error reads the same whether or not --top was
    // given.
    return quillet_client::with_context("search", [&] {
        return args.top ? quillet_client::api::fetch_issues_page(client, query, args.top, std::nullopt)
                        : quillet_client::api::fetch_issues_all(client, query);
    });
}

}  // namespace

void run(const cli::SearchArgs& args, const Context& context) {
    const auto [config, source] = quillet_config::Config::load_active(context.config_path, context.instance);
    const auto client = config.client(context.client_options);
    // The words are joined once, and the same string is both sent and echoed in the empty message.
    const auto query = join_words(args.query);
    const auto issues = fetch(client, query, args);
    auto& out = context.io.out();
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(issues));
    } else if (issues.empty()) {
        out << "No issues match `" << query << "`.\n";
    } else {
        for (const auto& issue : issues) {
            // Both fields pass through sanitize before the tab and newline are added around them.
            out << sanitize(issue.idReadable) << '\t' << sanitize(issue.summary) << '\n';
        }
    }
}

}  // namespace qlt::commands::search
