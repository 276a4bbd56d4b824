#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/presentation.hpp"
#include "qlt/io.hpp"
#include "qlt/cli/args/list.hpp"
#include "quillet_client/models/issue.hpp"

namespace quillet_config {
struct Config;
}

// `qlt list`: the issues matching one query, as a table or flat JSON rows.
namespace qlt::commands::list {

void run(const cli::ListArgs& args, const Context& context);
// Everything after loading the configuration.
void list(const quillet_config::Config& config, const cli::ListArgs& args, const Context& context);

// The part of the readable id before its last "-" (the whole id without one).
[[nodiscard]] std::string_view project_prefix(std::string_view id);
// The decimal number after the last "-"; 0 when missing, malformed or too large.
[[nodiscard]] std::uint64_t issue_number(std::string_view id);
// Stable sort by (prefix bytes, number) for "project"; the tracker's order for "none".
void apply_grouping(std::vector<quillet_client::models::Issue>& issues, cli::ListGroupBy group_by);

enum class RawCustomFields { omit, include };

// Both take the issues over and let go of each one as soon as it is turned into output, so a
// long listing is not held twice.
void render_issues_table(Io& io, std::vector<quillet_client::models::Issue> issues);
// One flat JSON row an issue, written as it goes.
[[nodiscard]] presentation::JsonWriter issues_json(std::vector<quillet_client::models::Issue> issues,
                                                   RawCustomFields raw_custom_fields);

}  // namespace qlt::commands::list
