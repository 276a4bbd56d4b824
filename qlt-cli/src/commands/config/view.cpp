/*
 * Prints the configuration as YAML from a copy whose token is replaced by its masked form; the
 * loaded configuration is left as it was.
 */
#include <ostream>

#include "commands/config/config.hpp"
#include "commands/toolkit/context.hpp"

namespace qlt::commands::config::view {

void run(const quillet_config::Config& config, const Context& context) {
    quillet_config::Config masked = config;
    masked.token = quillet_client::SecretString(mask_token(config.token));
    context.io.out() << masked.to_yaml();
}

}  // namespace qlt::commands::config::view
