#include "commands/issue/sprint_set.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::sprint_set {

void run(const quillet_config::Config&, const cli::IssueSprintSetArgs&, const Context&) { not_available("issue sprint set"); }

}  // namespace qlt::commands::issue::sprint_set
