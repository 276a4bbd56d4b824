#include "commands/issue/sprint_show.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::sprint_show {

void run(const quillet_config::Config&, const cli::IssueSprintShowArgs&, const Context&) { not_available("issue sprint show"); }

}  // namespace qlt::commands::issue::sprint_show
