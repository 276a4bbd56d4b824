/*
 * Makes a stored instance the default by writing its name to the default pointer. The instance
 * must exist both before --dry-run reports and again after the store lock is taken.
 */
#include <fmt/format.h>

#include "commands/auth/auth.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/instances.hpp"

namespace qlt::commands::auth::use_cmd {

namespace {

void require_instance(const quillet_config::instances::Instances& store, const std::string& name) {
    if (!store.instance_exists(name)) {
        throw quillet_client::Error(fmt::format(
            "instance '{}' does not exist; run `qlt auth login --base-url <url>` first or `qlt auth list` to see "
            "what's available",
            name));
    }
}

}  // namespace

void run(const cli::AuthUseArgs& args, const Context& context) {
    const auto store = quillet_config::instances::Instances::on_disk();
    // This first check lets --dry-run refuse an unknown name just as a real run would.
    require_instance(store, args.name);
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would set default instance to '{}' (write {})", args.name,
                                                    store.default_pointer_path().string())));
        return;
    }
    // The lock is held until the pointer is written, so the recheck and the write see the same
    // store.
    const auto lock = store.lock();
    require_instance(store, args.name);  // again: a logout may have removed it meanwhile
    store.write_default_pointer(args.name, lock);
    report(context.io, status_line(fmt::format("Default instance is now '{}'.", args.name)));
}

}  // namespace qlt::commands::auth::use_cmd
