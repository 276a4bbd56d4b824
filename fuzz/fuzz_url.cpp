// The address helpers. The input is an address; up to its first line break it is also the
// tracker's base address, and what follows is a target joined to it and a redirect's Location
// resolved against it.

#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quillet_client/error.hpp"
#include "quillet_client/url.hpp"
#include "quillet_config/instances.hpp"

namespace {

namespace url = quillet_client::url;

// A parsed address's origin parses again to the same origin.
void parse(std::string_view text) {
    url::ParsedUrl parsed;
    try {
        parsed = url::parse(text);
    } catch (const quillet_client::Error&) {
        return;
    }
    (void)url::is_secure_or_loopback(parsed);
    if (parsed.host) {
        (void)url::is_loopback(*parsed.host);
    }
    const std::string origin = parsed.origin();
    if (!origin.empty() && url::parse(origin).origin() != origin) {
        std::abort();
    }
}

// Whether a path holds a "." or ".." segment.
bool has_dot_segment(std::string_view path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A redirect's target, once resolved, is an address libcurl reads as it reads a request's; a
// Location with a path of its own leaves no dot segment in it.
void resolve_redirect(std::string_view base, std::string_view location) {
    const auto target = url::resolved_reference(std::string(base), std::string(location));
    if (!target) {
        return;
    }
    std::string sent;
    try {
        sent = url::with_ascii_host(*target);
    } catch (const quillet_client::Error&) {
        std::abort();  // resolved_reference gave an address parse could not convert
    }
    CURLU* handle = curl_url();
    const CURLUcode code = curl_url_set(handle, CURLUPART_URL, sent.c_str(),
                                        CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS);
    char* path = nullptr;
    const bool dotted = code == CURLUE_OK && curl_url_get(handle, CURLUPART_PATH, &path, 0) == CURLUE_OK &&
                        has_dot_segment(path);
    curl_free(path);
    curl_url_cleanup(handle);
    const bool own_path = !location.empty() && location.front() != '?' && location.front() != '#';
    if (code != CURLUE_OK || target->find('#') != std::string::npos || (own_path && dotted)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parse(text);
    (void)url::origin_of(text);
    (void)url::for_display(text);
    try {
        (void)quillet_config::instances::derive_instance_from_url(text);
    } catch (const quillet_client::Error&) {
    }
    const auto line_break = text.find('\n');
    const std::string_view base = text.substr(0, line_break);
    const std::string_view target = line_break == std::string_view::npos ? "" : text.substr(line_break + 1);
    (void)url::resolve_youtrack_url(base, target);
    resolve_redirect(base, target);
    return 0;
}
