#pragma once

#include <string>
#include <string_view>

#include "commands/toolkit/context_fwd.hpp"
#include "qlt/cli/args/open.hpp"

// `open`: the web address of an issue on the active instance, optionally opened in the browser.
namespace qlt::commands::open {

// The configured URL without its trailing "/" characters, "/issue/" and the id as typed.
[[nodiscard]] std::string issue_address(std::string_view url, std::string_view issue_id);

// Starts the desktop's opener for the address and returns without waiting for it. The
// address is handed over as one argument, never through a shell. Throws "spawn start {}".
void spawn_browser(const std::string& address);

// Prints the address after starting the browser when asked; makes no API client.
void run(const cli::OpenArgs& args, const Context& context);

}  // namespace qlt::commands::open
