/*
 * Checks and derives instance names. validate_instance_name enforces a strict form: one lowercase
 * ASCII letter, then lowercase letters, digits or '-'. validate_store_file_name only refuses names
 * that could not stay one plain file inside the store directory. derive_instance_from_url
 * lowercases the first label of a URL's domain host and puts it through the strict check.
 * resolve_instance_name returns the first non-blank value among a flag, an environment value and a
 * pointer value.
 */
#include <fmt/format.h>

#include <string>

#include "quillet_client/error.hpp"
#include "quillet_client/url.hpp"
#include "quillet_config/instances.hpp"
#include "quillet_client/text.hpp"

namespace quillet_config::instances {

namespace {

bool is_lower_ascii_letter(char c) { return c >= 'a' && c <= 'z'; }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Every allowed byte is ASCII, so the first byte that fails decides the error. The message shows
// what character_at returns for that offset, not the lone byte.
void validate_instance_name(std::string_view name) {
    if (name.empty()) {
        throw quillet_client::Error("instance name cannot be empty");
    }
    // For example "9lives" and "-a" fail here, before the loop sees any later byte.
    if (!is_lower_ascii_letter(name.front())) {
        throw quillet_client::Error(fmt::format("instance name must start with a lowercase letter: '{}'", name));
    }
    for (std::size_t offset = 1; offset < name.size(); ++offset) {
        const char c = name[offset];
        if (!is_lower_ascii_letter(c) && !is_ascii_digit(c) && c != '-') {
            throw quillet_client::Error(fmt::format(
                "instance name contains invalid character '{}': only lowercase letters, digits, and '-' allowed",
                quillet_client::text::character_at(name, offset).bytes));
        }
    }
}

// Looser than validate_instance_name, so "Upper" or "a_b" pass. Only a blank name, a leading '.',
// a '/' or a NUL is refused, which keeps "../x" from reaching outside the store.
void validate_store_file_name(std::string_view name) {
    const std::string_view trimmed = quillet_client::text::trim_white_space(name);
    if (trimmed.empty()) {
        throw quillet_client::Error("instance name cannot be empty");
    }
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
        name.front() == '.') {
        throw quillet_client::Error(fmt::format(
            "instance name '{}' cannot be used: it must not start with '.' or contain '/' or a NUL character", name));
    }
}

std::string derive_instance_from_url(std::string_view url) {
    const quillet_client::url::ParsedUrl parsed =
        quillet_client::with_context(fmt::format("parse URL {}", url), [&] { return quillet_client::url::parse(url); });
    if (!parsed.host || parsed.host->text.empty()) {
        throw quillet_client::Error(fmt::format("URL has no host: {}", url));
    }
    const quillet_client::url::Host& host = *parsed.host;
    if (host.kind != quillet_client::url::HostKind::domain) {
        throw quillet_client::Error(
            fmt::format("cannot derive instance name from IP address {}; pass --instance <name>", host.text));
    }
    const std::size_t dot = host.text.find('.');
    if (dot == std::string::npos || dot == 0) {
        throw quillet_client::Error(
            fmt::format("cannot derive instance name from single-label host {}; pass --instance <name>", host.text));
    }
    const std::string label = host.text.substr(0, dot);
    // The label is lowercased before the strict check, so an uppercase subdomain still gives a
    // valid name.
    const std::string name = quillet_client::text::lower_ascii(label);
    // The context names the raw label, so the user sees which part of their URL failed the check.
    quillet_client::with_context(fmt::format("subdomain {} is not a valid instance name", label),
                                 [&] { validate_instance_name(name); });
    return name;
}

// The order of precedence is flag, then environment, then pointer. A candidate that trims to
// nothing falls through to the next one. The result is the trimmed text, so " main " gives "main".
// When every candidate is absent or blank, the result is nullopt.
std::optional<std::string> resolve_instance_name(std::optional<std::string_view> flag,
                                                 std::optional<std::string_view> environment,
                                                 std::optional<std::string_view> pointer) {
    // An environment value that is not valid UTF-8 counts as unset, so the pointer decides
    // instead.
    if (environment && !quillet_client::text::is_valid_utf8(*environment)) {
        environment.reset();
    }
    for (const auto& candidate : {flag, environment, pointer}) {
        if (candidate) {
            const std::string_view trimmed = quillet_client::text::trim_white_space(*candidate);
            if (!trimmed.empty()) {
                return std::string(trimmed);
            }
        }
    }
    return std::nullopt;
}

}  // namespace quillet_config::instances
