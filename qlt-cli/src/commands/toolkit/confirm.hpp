#pragma once

#include <string_view>

#include "qlt/io.hpp"

namespace qlt::commands {

// Whether to ask: `skip` for -y/--yes.
enum class Confirm { ask, skip };

// Go on without asking under Confirm::skip or --dry-run. Otherwise prints the question on
// standard output (no line break, flushed) and reads one line of standard input: yes only for
// "y" or "yes", trimmed, any case; end of input is no. Throws "read confirmation from stdin".
[[nodiscard]] bool confirm(Io& io, std::string_view question, Confirm confirm);

}  // namespace qlt::commands
