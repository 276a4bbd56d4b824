#pragma once

#include <string>
#include <string_view>

namespace quillet_client {

// Percent-encodes text for one URL path segment or one query value: ASCII letters, digits
// and "-._~" pass; every other byte of the UTF-8 text becomes "%XX" (upper-case hex).
// A space is "%20", never "+". Never fails.
[[nodiscard]] std::string encode_component(std::string_view text);

}  // namespace quillet_client
