/*
 * Verifies downloaded release bytes against the SHA-256 digest published next to them at
 * "<asset>.sha256". verify_checksum fetches that sidecar with a 64 KiB body cap, parses a digest
 * from it, hashes the bytes and compares the two; every failure throws, and the fetch errors say
 * that nothing was installed. parse_sha256_sidecar accepts two layouts: a digest after the last
 * "=", else the first line whose first token is 64 hexadecimal digits. The parsers are not tied to
 * a network call and can be run on any text.
 */
#include "commands/version/checksum.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "commands/version/release.hpp"
#include "quillet_client/digest.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/utf8_lossy.hpp"

namespace qlt::commands::version::update {

namespace http = quillet_client::http;
namespace text = quillet_client::text;
using quillet_client::Error;

namespace {

// 64 KiB, set as the request's max_body; a sidecar holds one short line.
constexpr std::size_t sidecar_limit = 64 * 1024;

// Walks by whole UTF-8 characters via character_at, so Unicode white space also delimits the
// token; leading white space is skipped first.
std::string_view first_token(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && text::is_white_space(text::character_at(line, start).code_point)) {
        start += text::character_at(line, start).bytes.size();
    }
    std::size_t end = start;
    while (end < line.size() && !text::is_white_space(text::character_at(line, end).code_point)) {
        end += text::character_at(line, end).bytes.size();
    }
    return line.substr(start, end - start);
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string fetch_sidecar(const std::string& url) {
    http::Request request = release_request(http::Method::get, url);
    request.max_body = sidecar_limit;
    const std::string step = fmt::format("fetch checksum sidecar {}; nothing was installed", url);
    const http::Response response = quillet_client::with_context(step, [&] {
        http::Session session;
        return session.send(request);
    });
    // Any answer outside 200 to 299 is refused before the body is looked at.
    if (response.status < 200 || response.status > 299) {
        throw Error(fmt::format("checksum sidecar {} answered HTTP {}; nothing was installed", url, response.status));
    }
    if (response.body_error) {
        // A failure met while reading the body is rethrown under the same step text as the fetch.
        quillet_client::with_context(step, [&] { std::rethrow_exception(response.body_error); });
    }
    // The body is made valid UTF-8 lossily, so odd bytes cannot stop the parse or the error
    // message.
    return quillet_client::utf8_lossy(response.body);
}

}  // namespace

// "ABCDEF…(64 digits)  qlt" yields the 64 digits lower-cased; a 63-digit or 65-character token
// yields nothing.
std::optional<std::string> first_hex_64(std::string_view line) {
    std::string token(first_token(line));
    for (char& c : token) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    if (token.size() != 64 || !std::all_of(token.begin(), token.end(), is_lower_hex)) return std::nullopt;
    return token;
}

std::optional<std::string> parse_sha256_sidecar(std::string_view sidecar) {
    // For "SHA256 (qlt-linux-x86_64) = <64 hex>" the text after the last "=" starts with a blank,
    // which first_token skips.
    if (const auto equals = sidecar.rfind('='); equals != std::string_view::npos) {
        if (auto digest = first_hex_64(sidecar.substr(equals + 1))) return digest;
    }
    // Otherwise each line is tried in turn, as in "<64 hex>  qlt-linux-x86_64"; the first line
    // that matches wins.
    while (!sidecar.empty()) {
        const auto end = sidecar.find('\n');
        std::string_view line = sidecar.substr(0, end);
        // A CRLF line ending would otherwise leave "\r" after the token when no file name follows
        // it.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (auto digest = first_hex_64(line)) return digest;
        // A last line without "\n" is still examined once, and then the loop ends.
        sidecar = end == std::string_view::npos ? std::string_view() : sidecar.substr(end + 1);
    }
    return std::nullopt;
}

void verify_checksum(const std::string& asset_url, std::string_view bytes) {
    const std::string url = asset_url + ".sha256";
    const std::string sidecar = fetch_sidecar(url);
    const auto expected = parse_sha256_sidecar(sidecar);
    // Nothing usable was found, so the server's whole text, trimmed, is put into the error.
    if (!expected) {
        // The server's text goes into a one-line error: escape what could steer the terminal.
        throw Error(fmt::format("sidecar at {} did not contain a SHA-256 digest: {}", url,
                                text::sanitize(text::trim_white_space(sidecar))));
    }
    const std::string actual = quillet_client::sha256_hex(bytes);
    // expected is lower-case hex from first_hex_64, so this is plain string equality with
    // sha256_hex's text.
    if (actual != *expected) {
        throw Error(fmt::format("checksum mismatch: expected {} (from {}), got {}. Refusing to install. Re-run "
                                "`qlt version update` later, or fetch the binary manually.",
                                *expected, url, actual));
    }
    // Success is only logged at debug level; the caller goes on to install.
    quillet_client::log::emit("qlt::commands::version::update", quillet_client::log::Level::debug,
                              "checksum verified: " + actual);
}

}  // namespace qlt::commands::version::update
