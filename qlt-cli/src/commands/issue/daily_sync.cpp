#include "commands/issue/daily_sync.hpp"
#include "commands/not_available.hpp"

namespace qlt::commands::issue::daily_sync {

void run(const quillet_config::Config&, const cli::IssueDailySyncArgs&, const Context&) { not_available("issue daily-sync"); }

}  // namespace qlt::commands::issue::daily_sync
