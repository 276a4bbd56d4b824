#include "commands/issue/history.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::history {

void run(const quillet_config::Config&, const cli::IssueHistoryArgs&, const Context&) { not_available("issue history"); }

}  // namespace qlt::commands::issue::history
