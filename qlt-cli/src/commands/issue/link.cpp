#include "commands/issue/link.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::link {

void run_link_inner(const quillet_config::Config&, const cli::IssueLinkArgs&, LinkAction action, const Context&) {
    not_available(action == LinkAction::link ? "issue link" : "issue unlink");
}

}  // namespace qlt::commands::issue::link
