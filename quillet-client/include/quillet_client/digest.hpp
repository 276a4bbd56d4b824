#pragma once

#include <string>
#include <string_view>

namespace quillet_client {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits. Throws Error only when
// the crypto library itself fails.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

}  // namespace quillet_client
