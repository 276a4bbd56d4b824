#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Parsing of absolute web addresses: hosts in their ASCII form (international domain names as
// punycode, letters lower-cased), origins, and joining server-relative addresses to a base.
namespace quillet_client::url {

enum class HostKind { domain, ipv4, ipv6 };

struct Host {
    std::string text;  // ASCII serialisation; an IPv6 address keeps its brackets
    HostKind kind = HostKind::domain;
};

struct ParsedUrl {
    std::string scheme;                 // lower case, without "://"
    std::optional<Host> host;           // absent for addresses such as file:///x
    std::optional<std::uint16_t> port;  // only when given and not the scheme's default
    std::string path;                   // "/" at least

    // "scheme://host[:port]"; empty when the address has no host.
    [[nodiscard]] std::string origin() const;
};

// Parses an absolute address. Throws quillet_client::Error with the parser's message when the
// text is not one (no scheme, bad host, bad port, ...).
[[nodiscard]] ParsedUrl parse(std::string_view text);

// The address with an international host name in its ASCII form, the rest as written; any
// other address unchanged (the HTTP library reports what may be wrong with it). Throws
// quillet_client::Error when the host name cannot be converted.
[[nodiscard]] std::string with_ascii_host(const std::string& address);

// A redirect's target made absolute against the address that answered with it as the HTTP
// library's own following made it: encoded, a path of its own without "." or ".." segments, and
// without a fragment. A target without a path keeps that address's path as it was sent (an
// empty or fragment-only one is that address). Nothing when the result is no address `parse`
// reads.
[[nodiscard]] std::optional<std::string> resolved_reference(const std::string& base, const std::string& reference);

// 127.0.0.0/8, ::1 or localhost.
[[nodiscard]] bool is_loopback(const Host& host);

// https, or plain http to a loopback host: addresses where a download can be trusted not to have
// been altered on the way.
[[nodiscard]] bool is_secure_or_loopback(const ParsedUrl& address);

// The origin of an absolute address, or nothing when it cannot be parsed or has no host.
[[nodiscard]] std::optional<std::string> origin_of(std::string_view text);

// Where a reply to `asked_url` came from when that is not its origin (a redirect led to another
// one, which is never sent the token): that origin, or `answered_url` as for_display shows it
// when it has none. Nothing when both share their origin.
[[nodiscard]] std::optional<std::string> answered_elsewhere(std::string_view asked_url, std::string_view answered_url);

// The address as written, with the password of its user information shown as "***": the form
// of every address the program displays (the stored address keeps its password). Never fails.
[[nodiscard]] std::string for_display(std::string_view address);

// Makes `target` absolute against the tracker's base address: absolute http(s) targets pass
// unchanged; a server-relative one is joined to the base's origin, keeping the base's path prefix
// once. An unparsable base is joined as plain text. Never fails.
[[nodiscard]] std::string resolve_youtrack_url(std::string_view base_url, std::string_view target);

}  // namespace quillet_client::url

namespace quillet_client {
using url::resolve_youtrack_url;
}
