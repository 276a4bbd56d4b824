#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qlt::commands::version::update {

// The first white-space-delimited token, lower-cased, when it is 64 hexadecimal digits.
[[nodiscard]] std::optional<std::string> first_hex_64(std::string_view text);

// The digest after the last "=", else the first line whose first token is one.
[[nodiscard]] std::optional<std::string> parse_sha256_sidecar(std::string_view text);

// Fetches "<asset_url>.sha256" and compares its digest with the bytes'. Throws when the sidecar
// cannot be had, holds no digest, or disagrees; writes nothing.
void verify_checksum(const std::string& asset_url, std::string_view bytes);

}  // namespace qlt::commands::version::update
