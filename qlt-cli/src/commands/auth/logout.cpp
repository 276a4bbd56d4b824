#include <fmt/format.h>

#include <system_error>

#include "commands/auth/auth.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/instances.hpp"

namespace qlt::commands::auth::logout {

namespace {

using quillet_config::instances::Instances;

std::string name_to_remove(const cli::AuthLogoutArgs& args, const Instances& store) {
    if (args.name) {
        return *args.name;
    }
    if (auto name = store.read_default_pointer()) {
        return std::move(*name);
    }
    throw quillet_client::Error("no instance name supplied and no default set; pass a name or run `qlt auth list`");
}

void clear_default_pointer(const Instances& store, const std::string& name) {
    // A pointer that is already gone needs no clearing.
    std::error_code error;
    if (!std::filesystem::remove(store.default_pointer_path(), error) && error) {
        throw quillet_client::Error(fmt::format("instance '{}' removed but failed to clear default pointer: {}", name,
                                                error.message()));
    }
}

}  // namespace

void run(const cli::AuthLogoutArgs& args, const Context& context) {
    const auto store = Instances::on_disk();
    const std::string name = name_to_remove(args, store);
    if (!store.instance_exists(name)) {
        throw quillet_client::Error(fmt::format("instance '{}' does not exist", name));
    }
    const auto default_name = store.read_default_pointer();
    const bool is_default = default_name && *default_name == name;
    if (is_default && !args.force) {
        throw quillet_client::Error(fmt::format(
            "'{}' is the default instance; switch the default with `qlt auth use <other>` first or pass `--force`",
            name));
    }
    if (runtime::is_dry_run()) {
        presentation::print_dry_run(context.io, fmt::format("would delete {}{}", store.instance_path(name).string(),
                                                            is_default ? " and clear the default pointer" : ""));
        return;
    }
    store.remove(name);
    if (is_default) {
        clear_default_pointer(store, name);
    }
    presentation::print_status(context.io, fmt::format("Removed instance '{}'.", name));
    if (is_default) {
        presentation::print_status(context.io, "(Was the default; no instance is currently default.)");
    }
}

}  // namespace qlt::commands::auth::logout
