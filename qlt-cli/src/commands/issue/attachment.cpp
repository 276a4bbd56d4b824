#include "commands/issue/attachment.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::attachment {

void run(const quillet_config::Config&, const cli::IssueAttachmentCommands&, const Context&) { not_available("issue attachment"); }

}  // namespace qlt::commands::issue::attachment
