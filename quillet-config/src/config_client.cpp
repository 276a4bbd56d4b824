/*
 * Builds the API client from a Config's url and token, refusing to build one when either is empty.
 */
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_config/config.hpp"

namespace quillet_config {

quillet_client::Client Config::client(const quillet_client::ClientOptions& options) const {
    if (url.empty() || token.empty()) {
        throw quillet_client::Error("url and token must be set; run 'qlt auth login --base-url <url>'");
    }
    return quillet_client::Client(url, token, options);
}

}  // namespace quillet_config
