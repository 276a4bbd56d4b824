#include "quillet_client/url.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace quillet_client::url {

std::string ParsedUrl::origin() const {
    if (!host) {
        return {};
    }
    return port ? fmt::format("{}://{}:{}", scheme, host->text, *port) : fmt::format("{}://{}", scheme, host->text);
}

bool is_loopback(const Host& host) {
    switch (host.kind) {
        case HostKind::ipv4: return host.text.starts_with("127.");
        case HostKind::ipv6: return host.text == "[::1]";
        case HostKind::domain: return host.text == "localhost";
    }
    return false;
}

bool is_secure_or_loopback(const ParsedUrl& address) {
    return address.host && (address.scheme == "https" || (address.scheme == "http" && is_loopback(*address.host)));
}

std::optional<std::string> origin_of(std::string_view text) {
    try {
        std::string origin = parse(text).origin();
        return origin.empty() ? std::nullopt : std::optional<std::string>(std::move(origin));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> answered_elsewhere(std::string_view asked_url, std::string_view answered_url) {
    const auto answered = origin_of(answered_url);
    if (answered == origin_of(asked_url)) {
        return std::nullopt;
    }
    return answered.value_or(for_display(answered_url));
}

std::string for_display(std::string_view address) {
    const auto scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) {
        return std::string(address);
    }
    const std::size_t authority = scheme_end + 3;
    const std::size_t authority_end = std::min(address.find_first_of("/?#", authority), address.size());
    const auto at = address.substr(0, authority_end).rfind('@');
    if (at == std::string_view::npos || at < authority) {
        return std::string(address);
    }
    const auto colon = address.substr(0, at).find(':', authority);
    if (colon == std::string_view::npos || colon + 1 == at) {
        return std::string(address);
    }
    return fmt::format("{}***{}", address.substr(0, colon + 1), address.substr(at));
}

std::string resolve_youtrack_url(std::string_view base_url, std::string_view target) {
    if (target.starts_with("http://") || target.starts_with("https://")) {
        return std::string(target);
    }
    const std::string path = target.starts_with("/") ? std::string(target) : "/" + std::string(target);
    ParsedUrl base;
    try {
        base = parse(base_url);
    } catch (const std::exception&) {
        return std::string(base_url) + path;
    }
    std::string base_path = base.path;
    while (!base_path.empty() && base_path.back() == '/') {
        base_path.pop_back();
    }
    const std::string origin = base.origin();
    if (base_path.empty() || path == base_path || path.starts_with(base_path + "/")) {
        return origin + path;
    }
    return origin + base_path + path;
}

}  // namespace quillet_client::url
