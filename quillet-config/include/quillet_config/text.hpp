#pragma once

#include <string_view>

// Text rules shared by the configuration library and the commands that feed it.
namespace quillet_config {

// True when the bytes are well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The text without Unicode white space at either end. Text that is not valid UTF-8 is
// trimmed of ASCII white space only.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace quillet_config
