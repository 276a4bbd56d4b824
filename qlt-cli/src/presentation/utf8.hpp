#pragma once

#include <cstddef>
#include <string_view>

#include "quillet_client/text.hpp"

namespace qlt::presentation::utf8 {

using quillet_client::text::Character;
using quillet_client::text::character_at;

// Columns the character takes on a terminal: 2 for wide ones, 0 for combining marks.
[[nodiscard]] std::size_t width(const Character& c);
[[nodiscard]] std::size_t width(std::string_view text);

}  // namespace qlt::presentation::utf8
