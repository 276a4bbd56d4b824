#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/issue.hpp"

namespace quillet_config {
struct Config;
}
namespace quillet_client::models {
struct IssueLinkType;
}

namespace qlt::commands::issue::link {

enum class LinkAction { link, unlink };

// Links the two issues by the verb of the link type, or removes that link.
void run_link_inner(const quillet_config::Config& config, const cli::IssueLinkArgs& args, LinkAction action,
                    const Context& context);

// The tracker's verb for the user's words: any type's verb (outward before inward, A to Z
// folded) first, then a type's name, which gives its outward verb or else the name
// lower-cased. Throws "link type must not be empty" for blank words and "link type '{}' not
// found; available: {}" (the outward verbs) when nothing matches.
[[nodiscard]] std::string resolve_link_verb(std::string_view words,
                                            const std::vector<quillet_client::models::IssueLinkType>& types);

}  // namespace qlt::commands::issue::link
