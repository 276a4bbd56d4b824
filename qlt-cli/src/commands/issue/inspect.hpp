#pragma once

#include <iosfwd>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace quillet_client::models {
struct IssueInspect;
}

namespace qlt::commands::issue::inspect {

// Prints the issue with its comments, work items, sprints and links.
void run(const quillet_config::Config& config, const cli::IssueInspectArgs& args, const Context& context);

// The text view: summary, description, six fields, sprints, the last five comments and work
// items, links, and the warnings of the reads that failed.
void render(const quillet_client::models::IssueInspect& inspect, std::ostream& out);

}  // namespace qlt::commands::issue::inspect
