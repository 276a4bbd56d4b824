/*
 * Tells whether a newer qlt build is published, by comparing the release asset's Last-Modified
 * date with this build's date. run needs a release address built in; report then builds the asset
 * address, requires https, makes the HEAD request and prints one of three outcomes.
 */
#include <fmt/format.h>

#include <ostream>

#include "commands/version/release.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/version/version.hpp"
#include "quillet_client/error.hpp"

namespace qlt::commands::version::check {

void run(const Context& context) {
    // An empty built-in address means the binary was built without QUILLET_UPDATE_URL.
    if (default_update_url().empty()) {
        throw quillet_client::Error("no release address is built into this qlt; build with QUILLET_UPDATE_URL");
    }
    report(default_update_url(), context);
}

void report(std::string_view base, const Context& context) {
    const std::string url = asset_address(base);
    // Checked before any request, so an insecure base address never gets contacted.
    require_secure(url);
    const RemoteFreshness freshness = fetch_remote_freshness(url);
    std::ostream& out = context.io.out();
    // No remote date means the HEAD answer was not 2xx, lacked a usable Last-Modified, or one of
    // the two dates failed to parse.
    if (!freshness.remote) {
        out << fmt::format("Could not determine remote build date from {} (running: {}).\n", url, freshness.local);
    } else if (freshness.newer) {
        out << fmt::format("Newer build available: {} (running: {})\n", *freshness.remote, freshness.local)
            << "Run `qlt version update` to install.\n";
    } else {
        out << fmt::format("Up to date (running: {}, remote: {}).\n", freshness.local, *freshness.remote);
    }
}

}  // namespace qlt::commands::version::check
