#include <fmt/format.h>

#include "commands/auth/auth.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/instances.hpp"

namespace qlt::commands::auth::use_cmd {

void run(const cli::AuthUseArgs& args, const Context& context) {
    const auto store = quillet_config::instances::Instances::on_disk();
    if (!store.instance_exists(args.name)) {
        throw quillet_client::Error(fmt::format(
            "instance '{}' does not exist; run `qlt auth login --base-url <url>` first or `qlt auth list` to see "
            "what's available",
            args.name));
    }
    if (runtime::is_dry_run()) {
        presentation::print_dry_run(context.io, fmt::format("would set default instance to '{}' (write {})", args.name,
                                                            store.default_pointer_path().string()));
        return;
    }
    store.write_default_pointer(args.name);
    presentation::print_status(context.io, fmt::format("Default instance is now '{}'.", args.name));
}

}  // namespace qlt::commands::auth::use_cmd
