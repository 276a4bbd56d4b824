#pragma once

#include <string>
#include <string_view>

#include "quillet_client/error.hpp"

namespace qlt::commands {

// What a command of the grammar that has no handler yet answers.
[[noreturn]] inline void not_available(std::string_view command) {
    throw quillet_client::Error("the `" + std::string(command) + "` command is not available in this build");
}

}  // namespace qlt::commands
