#pragma once

#include <string>
#include <string_view>

namespace quillet_client {

// The bytes as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace quillet_client
