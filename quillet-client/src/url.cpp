// Addresses are parsed by libcurl's URL API, international host names converted by libidn2.
#include "quillet_client/url.hpp"

#include <curl/curl.h>
#include <idn2.h>

#include <algorithm>
#include <memory>
#include <variant>

#include <fmt/format.h>

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::url {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// A part of a parsed address, or the library's code when it is absent or unusable.
std::variant<std::string, CURLUcode> url_part(CURLU* handle, CURLUPart which, unsigned flags) {
    char* value = nullptr;
    const CURLUcode code = curl_url_get(handle, which, &value, flags);
    if (code != CURLUE_OK) {
        return code;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

bool is_dotted_ipv4(std::string_view host) {
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
}

// International domain names to their ASCII form, as browsers do (UTS #46, non-transitional
// first). libidn2 is called directly because libcurl's conversion depends on the C locale.
std::string domain_to_ascii(const std::string& domain) {
    char* converted = nullptr;
    int code = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                              reinterpret_cast<std::uint8_t**>(&converted), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (code != IDN2_OK) {
        code = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                              reinterpret_cast<std::uint8_t**>(&converted), IDN2_NFC_INPUT | IDN2_TRANSITIONAL);
    }
    if (code != IDN2_OK) {
        throw Error(std::string("invalid international domain name: ") + idn2_strerror(code));
    }
    std::string ascii(converted);
    idn2_free(converted);
    return ascii;
}

std::optional<Host> parsed_host(CURLU* handle) {
    auto host = url_part(handle, CURLUPART_HOST, 0);
    if (auto* code = std::get_if<CURLUcode>(&host)) {
        if (*code == CURLUE_NO_HOST) {
            return std::nullopt;
        }
        throw Error(curl_url_strerror(*code));
    }
    std::string text = std::get<std::string>(std::move(host));
    // libcurl decodes escapes in a host once; a "%" left over names no host, and its origin
    // would read as another host when parsed again.
    if (text.find('%') != std::string::npos) {
        throw Error(curl_url_strerror(CURLUE_BAD_HOSTNAME));
    }
    // The address reaches here with its international host in ASCII form, unless libcurl
    // refused that form (";" from U+037E, say).
    if (!is_ascii(text)) {
        throw Error(curl_url_strerror(CURLUE_BAD_HOSTNAME));
    }
    text = text::lower_ascii(text);
    if (text.empty()) {
        return std::nullopt;
    }
    const HostKind kind = text.front() == '[' ? HostKind::ipv6
                          : is_dotted_ipv4(text) ? HostKind::ipv4
                                                 : HostKind::domain;
    return Host{std::move(text), kind};
}

// The part libcurl reads as user, host and port: after the scheme, its ':' and the one to
// three slashes libcurl takes, up to the path, query or fragment. Nothing without a scheme.
std::optional<std::string_view> authority_of(std::string_view address) {
    const auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto is_scheme_character = [&](char c) {
        return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    if (address.empty() || !is_alpha(address.front())) {
        return std::nullopt;
    }
    const auto colon = std::find_if_not(address.begin(), address.end(), is_scheme_character);
    if (colon == address.end() || *colon != ':') {
        return std::nullopt;
    }
    std::string_view rest = address.substr(static_cast<std::size_t>(colon - address.begin()) + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of('/'), rest.size()));
    // Every request's address comes through here: a plain loop, not a search for any of a set.
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#') {
        ++end;
    }
    return rest.substr(0, end);
}

// Whether the authority is ASCII without escapes: then its host is ASCII and the address
// needs no parse, as nearly every one sent.
bool authority_is_plain_ascii(std::string_view address) {
    const auto authority = authority_of(address);
    return authority && is_ascii(*authority) && authority->find('%') == std::string_view::npos;
}

}  // namespace

std::string with_ascii_host(const std::string& address) {
    if (authority_is_plain_ascii(address)) {
        return address;
    }
    UrlHandle handle(curl_url());
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) !=
            CURLUE_OK) {
        return address;
    }
    const auto host = url_part(handle.get(), CURLUPART_HOST, 0);
    const auto* text = std::get_if<std::string>(&host);
    if (text == nullptr || is_ascii(*text)) {
        return address;
    }
    const std::string ascii = domain_to_ascii(*text);
    if (curl_url_set(handle.get(), CURLUPART_HOST, ascii.c_str(), 0) != CURLUE_OK) {
        return address;
    }
    auto converted = url_part(handle.get(), CURLUPART_URL, CURLU_PATH_AS_IS);
    return std::holds_alternative<std::string>(converted) ? std::get<std::string>(std::move(converted)) : address;
}

std::optional<std::string> resolved_reference(const std::string& base, const std::string& reference) {
    UrlHandle handle(curl_url());
    // The base as it was sent, dot segments kept: a reference without a path of its own keeps it.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) !=
                       CURLUE_OK) {
        return std::nullopt;
    }
    // An empty or fragment-only reference is the base itself, which libcurl would take to its
    // parent path. Any other is encoded as libcurl's own following encoded it: a space as %20
    // before the query and "+" in it, a byte of 0x80 and above as %xx. A reference with a path
    // of its own loses its "." and ".." segments, as libcurl's own following removed them
    // (RFC 3986, 5.2.4); a query-only one keeps the base's path as it was sent, which libcurl
    // would otherwise rid of them too.
    const bool is_base = reference.empty() || reference.front() == '#';
    const unsigned keep_base_path = reference.starts_with('?') ? CURLU_PATH_AS_IS : 0U;
    if (!is_base && curl_url_set(handle.get(), CURLUPART_URL, reference.c_str(),
                                 CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE | keep_base_path) !=
                        CURLUE_OK) {
        return std::nullopt;
    }
    // A fragment is never sent, and libcurl cannot read one that holds a space.
    if (curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto resolved = url_part(handle.get(), CURLUPART_URL, CURLU_PATH_AS_IS);
    if (!std::holds_alternative<std::string>(resolved)) {
        return std::nullopt;
    }
    // What becomes a request's address must read as one (a space left in the user information
    // would not).
    std::string address = std::get<std::string>(std::move(resolved));
    try {
        static_cast<void>(parse(address));
    } catch (const Error&) {
        return std::nullopt;
    }
    return address;
}

ParsedUrl parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        throw Error("the address contains a NUL character");
    }
    UrlHandle handle(curl_url());
    if (!handle) {
        throw Error("out of memory while parsing an address");
    }
    // Parsed as sent: a host that is a number only in its ASCII form names that IPv4 address.
    const std::string copy = with_ascii_host(std::string(text));
    if (const CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME);
        code != CURLUE_OK) {
        throw Error(curl_url_strerror(code));
    }
    // libcurl reads a number in a host only before decoding its escapes ("%33" for "3"), so
    // such an address is read once more in the form libcurl writes it.
    if (!authority_is_plain_ascii(copy)) {
        const auto written = url_part(handle.get(), CURLUPART_URL, 0);
        const CURLUcode code = std::holds_alternative<std::string>(written)
                                   ? curl_url_set(handle.get(), CURLUPART_URL, std::get<std::string>(written).c_str(),
                                                  CURLU_NON_SUPPORT_SCHEME)
                                   : std::get<CURLUcode>(written);
        if (code != CURLUE_OK) {
            throw Error(curl_url_strerror(code));
        }
    }
    ParsedUrl parsed;
    parsed.scheme = text::lower_ascii(std::get<std::string>(url_part(handle.get(), CURLUPART_SCHEME, 0)));
    parsed.host = parsed_host(handle.get());
    if (auto port = url_part(handle.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);
        std::holds_alternative<std::string>(port)) {
        parsed.port = static_cast<std::uint16_t>(std::stoul(std::get<std::string>(port)));
    }
    if (auto path = url_part(handle.get(), CURLUPART_PATH, 0); std::holds_alternative<std::string>(path)) {
        parsed.path = std::get<std::string>(std::move(path));
    }
    if (parsed.path.empty()) {
        parsed.path = "/";
    }
    return parsed;
}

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
