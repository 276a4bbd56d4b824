/*
 * Lists the instances in the on-disk store and marks the one the default pointer names. The output
 * is either a JSON array of name/default rows or a two-column table.
 */
#include <nlohmann/json.hpp>

#include <ostream>

#include "commands/auth/auth.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/instances.hpp"

namespace qlt::commands::auth::list {

void run(const cli::AuthListArgs& args, const Context& context) {
    const auto store = quillet_config::instances::Instances::on_disk();
    const auto names = quillet_client::with_context("list instances", [&] { return store.list(); });
    const auto default_name = quillet_client::with_context("read default", [&] { return store.read_default_pointer(); });
    // With no default pointer every name is false. A pointer naming an instance absent from the
    // list marks nothing.
    const auto is_default = [&](const std::string& name) { return default_name && *default_name == name; };

    if (args.json) {
        // JSON output stays an array even when empty, while the table path prints a hint instead
        // of an empty table.
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const auto& name : names) {
            rows.push_back({{"name", name}, {"default", is_default(name)}});
        }
        presentation::print_json(context.io, rows);
        return;
    }
    if (names.empty()) {
        context.io.out() << "No instances. Run `qlt auth login --base-url <url>`.\n";
        return;
    }
    presentation::Table table({"DEFAULT", "NAME"});
    for (const auto& name : names) {
        table.add_row({is_default(name) ? "*" : "", name});
    }
    presentation::print_table(context.io, table);
}

}  // namespace qlt::commands::auth::list
