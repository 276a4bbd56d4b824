#include <ostream>

#include "commands/config/config.hpp"

namespace qlt::commands::config::set {

void run(const cli::ConfigSetArgs& args, quillet_config::Config& config, const quillet_config::ConfigSource& source,
         const Context& context) {
    config.set_value(args.key, args.value);
    config.save_to(source);
    context.io.out() << "Set " << args.key << " in " << source.label() << '\n';
}

}  // namespace qlt::commands::config::set
