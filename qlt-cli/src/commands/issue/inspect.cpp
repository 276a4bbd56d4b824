#include "commands/issue/inspect.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::inspect {

void run(const quillet_config::Config&, const cli::IssueInspectArgs&, const Context&) { not_available("issue inspect"); }

}  // namespace qlt::commands::issue::inspect
