#include "commands/issue/timeline.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::timeline {

void run(const quillet_config::Config&, const cli::IssueTimelineArgs&, const Context&) { not_available("issue timeline"); }

}  // namespace qlt::commands::issue::timeline
