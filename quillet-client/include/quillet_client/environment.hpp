#pragma once

#include <optional>
#include <string>

namespace quillet_client {

// A variable of this process's environment: absent when unset, the empty text when set empty.
[[nodiscard]] std::optional<std::string> environment_variable(const std::string& name);

}  // namespace quillet_client
