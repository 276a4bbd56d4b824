/*
 * Picks the log filter from an environment variable or the verbosity, and the style from NO_COLOR,
 * then installs them.
 */
#include "qlt/logging.hpp"

#include "quillet_client/environment.hpp"

#include <algorithm>

namespace qlt {

namespace {

namespace log = quillet_client::log;

}  // namespace

log::Filter default_filter(std::uint8_t verbose) {
    static constexpr log::Level own_levels[] = {log::Level::warn, log::Level::info, log::Level::debug,
                                                log::Level::trace};
    // Clamped: 0 gives warn, 1 info, 2 debug, 3 and above trace.
    const log::Level own = own_levels[std::min<std::size_t>(verbose, std::size(own_levels) - 1)];
    // Other targets log only errors.
    return log::Filter({{"", log::Level::error}, {"qlt", own}});
}

log::Filter select_filter(std::optional<std::string_view> variable, std::uint8_t verbose) {
    if (variable) {
        // An unset variable and one that fails to parse both fall back to the default, silently.
        if (auto parsed = log::Filter::parse(*variable)) {
            return std::move(*parsed);
        }
    }
    return default_filter(verbose);
}

log::Style select_style(std::optional<std::string_view> no_color) {
    // NO_COLOR set but empty still gives ANSI colour.
    return no_color && !no_color->empty() ? log::Style::plain : log::Style::ansi;
}

void init_tracing(std::uint8_t verbose) {
    try {
        log::install(select_filter(quillet_client::environment_variable(log_filter_variable), verbose),
                     select_style(quillet_client::environment_variable("NO_COLOR")));
    } catch (const std::exception&) {
        // The cause's message is dropped; entry's run prints this error and stops.
        throw LoggingInstallError();
    }
}

}  // namespace qlt
