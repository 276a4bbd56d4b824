/*
 * Lists the VCS processors of a project as JSON or as a table, optionally keeping only the enabled
 * ones.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>
#include <string>

#include "commands/project/project.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/vcs.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::project {

void vcs_list(const quillet_config::Config& config, const cli::ProjectVcsListArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    auto processors = quillet_client::with_context(fmt::format("list VCS processors for {}", args.short_name), [&] {
        return quillet_client::api::list_project_vcs_processors(client, args.short_name);
    });
    if (args.enabled_only) {
        // The filter runs before both outputs. Both --json and the empty message therefore see the
        // filtered list: a project whose processors are all disabled reports "No VCS integration
        // configured for ABC." under --enabled-only.
        std::erase_if(processors, [](const auto& processor) { return !processor.enabled; });
    }
    if (args.json) {
        presentation::print_json(context.io, quillet_client::to_json(processors));
        return;
    }
    if (processors.empty()) {
        context.io.out() << fmt::format("No VCS integration configured for {}.\n", args.short_name);
        return;
    }
    presentation::Table table({"ID", "SERVER URL", "PATH", "ENABLED", "TYPE"});
    for (const auto& processor : processors) {
        // short_processor_type returns a view into processor.type. It is copied into a string for
        // the row while processor is still alive, and the TYPE column shows the shortened kind.
        table.add_row({processor.id, processor.serverUrl, processor.path, processor.enabled ? "yes" : "",
                       std::string(short_processor_type(processor.type))});
    }
    presentation::print_table(context.io, table);
}

}  // namespace qlt::commands::project
