#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}

namespace qlt::commands::issue::get_field {

// The value's "$type" when it is an object whose "$type" is a string; otherwise empty.
[[nodiscard]] std::string value_type(const nlohmann::ordered_json& raw);

// Prints the display text of one custom field, or its JSON description.
void run(const quillet_config::Config& config, const cli::IssueGetFieldArgs& args, const Context& context);

}  // namespace qlt::commands::issue::get_field
