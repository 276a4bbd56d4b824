/*
 * Removes a saved instance, the one named on the command line or, failing that, the default one.
 * The plan is made once to validate and report under --dry-run. It is made again after taking the
 * store lock, because the store may have changed in between. Removing the default needs --force,
 * and the default pointer file is then deleted after the instance.
 */
#include <fmt/format.h>

#include <system_error>

#include "commands/auth/auth.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/instances.hpp"

namespace qlt::commands::auth::logout {

namespace {

using quillet_config::instances::Instances;

// What a logout removes, as the store stands when it is read.
struct Removal {
    // The name to remove.
    std::string name;
    // Whether the default pointer names that instance.
    bool is_default = false;
};

std::string name_to_remove(const cli::AuthLogoutArgs& args, const Instances& store) {
    if (args.name) {
        return *args.name;
    }
    // With no name given, the pointer decides. If it names "work", then "work" is removed, and
    // since it is the default that also needs --force.
    if (auto name = store.read_default_pointer()) {
        return std::move(*name);
    }
    throw quillet_client::Error("no instance name supplied and no default set; pass a name or run `qlt auth list`");
}

Removal plan_removal(const cli::AuthLogoutArgs& args, const Instances& store) {
    Removal removal{name_to_remove(args, store)};
    if (!store.instance_exists(removal.name)) {
        throw quillet_client::Error(fmt::format("instance '{}' does not exist", removal.name));
    }
    const auto default_name = store.read_default_pointer();
    removal.is_default = default_name && *default_name == removal.name;
    if (removal.is_default && !args.force) {
        throw quillet_client::Error(fmt::format(
            "'{}' is the default instance; switch the default with `qlt auth use <other>` first or pass `--force`",
            removal.name));
    }
    return removal;
}

void clear_default_pointer(const Instances& store, const std::string& name) {
    // A pointer that is already gone needs no clearing.
    std::error_code error;
    // remove returns false both when the file is absent (error unset) and on failure (error set);
    // only the failure throws. The instance is already gone at that point, as the message says.
    if (!std::filesystem::remove(store.default_pointer_path(), error) && error) {
        throw quillet_client::Error(fmt::format("instance '{}' removed but failed to clear default pointer: {}", name,
                                                error.message()));
    }
}

}  // namespace

void run(const cli::AuthLogoutArgs& args, const Context& context) {
    const auto store = Instances::on_disk();
    Removal removal = plan_removal(args, store);
    if (runtime::is_dry_run()) {
        report(context.io, dry_run_line(fmt::format("would delete {}{}", store.instance_path(removal.name).string(),
                                                    removal.is_default ? " and clear the default pointer" : "")));
        return;
    }
    const auto lock = store.lock();
    removal = plan_removal(args, store);  // again under the lock: another run may have changed the store
    // The instance goes before the pointer is cleared, so a failed removal leaves the default
    // still naming an existing instance.
    store.remove(removal.name, lock);
    if (removal.is_default) {
        clear_default_pointer(store, removal.name);
    }
    report(context.io, status_line(fmt::format("Removed instance '{}'.{}", removal.name,
                                               removal.is_default
                                                   ? "\n(Was the default; no instance is currently default.)"
                                                   : "")));
}

}  // namespace qlt::commands::auth::logout
