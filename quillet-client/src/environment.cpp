/*
 * Returns an environment variable's value, with an unset variable told apart from one set to
 * empty.
 */
#include "quillet_client/environment.hpp"

#include <cstdlib>

namespace quillet_client {

std::optional<std::string> environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace quillet_client
