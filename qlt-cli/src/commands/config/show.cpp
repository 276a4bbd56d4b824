/*
 * Prints the configuration as four labelled lines, with the URL in its display form and the token
 * passed through mask_token, so the whole token is not printed here.
 */
#include <ostream>

#include "commands/config/config.hpp"
#include "commands/toolkit/context.hpp"
#include "quillet_client/url.hpp"

namespace qlt::commands::config::show {

void run(const quillet_config::Config& config, const Context& context) {
    std::ostream& out = context.io.out();
    out << "YouTrack URL: " << quillet_client::url::for_display(config.url) << '\n';
    out << "API Token: " << mask_token(config.token) << '\n';
    out << "Default Board: " << config.board_name << '\n';
    out << "Default Sprint: " << config.default_sprint << '\n';
}

}  // namespace qlt::commands::config::show
