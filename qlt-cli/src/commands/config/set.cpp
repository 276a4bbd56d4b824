#include <fmt/format.h>

#include "commands/config/config.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"

namespace qlt::commands::config::set {

void run(const quillet_config::Config&, const quillet_config::ConfigSource& source, const cli::ConfigSetArgs& args,
         const Context& context) {
    // The file is read again under its lock, so a change made meanwhile by another run is kept.
    (void)quillet_config::Config::update(
        source, [&](quillet_config::Config& fresh) { fresh.set_value(args.key, args.value); });
    report(context.io,
           status_line(fmt::format("Set {} in {}", args.key, source.label()), false, Quiet::ignored_by_both));
}

}  // namespace qlt::commands::config::set
