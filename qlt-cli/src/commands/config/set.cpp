#include <ostream>

#include "commands/config/config.hpp"

namespace qlt::commands::config::set {

void run(const quillet_config::Config&, const quillet_config::ConfigSource& source, const cli::ConfigSetArgs& args,
         const Context& context) {
    // The file is read again under its lock, so a change made meanwhile by another run is kept.
    (void)quillet_config::Config::update(
        source, [&](quillet_config::Config& fresh) { fresh.set_value(args.key, args.value); });
    context.io.out() << "Set " << args.key << " in " << source.label() << '\n';
}

}  // namespace qlt::commands::config::set
