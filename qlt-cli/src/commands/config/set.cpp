#include <ostream>

#include "commands/config/config.hpp"

namespace qlt::commands::config::set {

void run(const quillet_config::Config& config, const quillet_config::ConfigSource& source,
         const cli::ConfigSetArgs& args, const Context& context) {
    quillet_config::Config changed = config;
    changed.set_value(args.key, args.value);
    changed.save_to(source);
    context.io.out() << "Set " << args.key << " in " << source.label() << '\n';
}

}  // namespace qlt::commands::config::set
