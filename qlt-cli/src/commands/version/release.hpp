#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillet_client/http.hpp"

// What the version commands know of the release server: the built-in address, the asset of
// this platform, how its requests are sent and how freshness is judged.
namespace qlt::commands::version {

// The release base address built in through QUILLET_UPDATE_URL; empty when there is none.
[[nodiscard]] std::string_view default_update_url();

// The release asset of this platform. Throws quillet_client::Error on a platform without one.
[[nodiscard]] std::string_view release_asset_name();

// The base without trailing slashes, "/latest/" and the asset name. Never fails.
[[nodiscard]] std::string build_download_url(std::string_view base, std::string_view asset);

// build_download_url with this platform's asset; a platform without one fails with the context
// naming the base.
[[nodiscard]] std::string asset_address(std::string_view base);

// The sidecar holds a digest from the same server, so it proves integrity, not origin: the
// address itself must be https (plain http only to a loopback host). Throws Error otherwise; an
// address that does not parse is left for the request to report.
void require_secure(std::string_view address);

// Release requests: no token, no headers of our own, connect and stall limits, https-only reach.
[[nodiscard]] quillet_client::http::Request release_request(quillet_client::http::Method method, std::string url);

struct RemoteFreshness {
    std::optional<std::string> remote;  // the Last-Modified text, when a decision was made
    std::string local;                  // the build date
    bool newer = false;                 // meaningful only with `remote`
};

// Nothing when either date does not parse; else whether `remote` (RFC 2822) is a strictly later
// instant than `local` (RFC 3339).
[[nodiscard]] std::optional<bool> compare_build_dates(std::string_view remote, std::string_view local);

// One HEAD of the asset address. Throws, under "HEAD <url>", only when no reply arrived.
[[nodiscard]] RemoteFreshness fetch_remote_freshness(const std::string& url);

}  // namespace qlt::commands::version
