#pragma once

#include <optional>
#include <variant>

#include "qlt/cli/grammar.hpp"

// Placeholder until the grammar of this command lands.
namespace qlt::cli {

struct ArticleCommands { std::variant<std::monostate> command; };

Command article_command();
[[nodiscard]] ArticleCommands read_article(const Matches& matches);

}  // namespace qlt::cli
