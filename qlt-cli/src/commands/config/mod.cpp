/*
 * Dispatches the config sub-commands over one loaded configuration, and masks tokens for display.
 * run keeps both the configuration and its source, because set writes back to that source while
 * view and show only read.
 */
#include <variant>
#include <vector>

#include "commands/config/config.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/overloaded.hpp"
#include "quillet_client/text.hpp"

namespace qlt::commands::config {

void run(const cli::ConfigCommands& command, const Context& context) {
    const auto active = quillet_config::Config::load_active(context.config_path, context.instance);
    const quillet_config::Config& config = active.first;
    const quillet_config::ConfigSource& source = active.second;
    using C = cli::ConfigCommands;
    std::visit(Overloaded{
                   [&](const C::Set& set) { set::run(config, source, set.args, context); },
                   [&](const C::View&) { view::run(config, context); },
                   [&](const C::Show&) { show::run(config, context); },
               },
               command.command);
}

std::string mask_token(const quillet_client::SecretString& token) {
    const std::string_view text = token.expose();
    std::vector<std::string_view> characters;
    // Splits the token into whole characters rather than bytes, stepping by each character's byte
    // length, so masking never cuts a multi-byte character.
    for (std::size_t at = 0; at < text.size();) {
        characters.push_back(quillet_client::text::character_at(text, at).bytes);
        at += characters.back().size();
    }
    if (characters.empty()) {
        return {};
    }
    // Example: the twelve characters "abcdefghijkl" become "abcd...ijkl"; eight or fewer show none
    // of their characters.
    if (characters.size() <= 8) {
        return "...";
    }
    std::string masked;
    for (std::size_t i = 0; i < 4; ++i) {
        masked += characters[i];
    }
    masked += "...";
    // Starts four characters from the end; there are more than eight here, so the subtraction
    // cannot underflow.
    for (std::size_t i = characters.size() - 4; i < characters.size(); ++i) {
        masked += characters[i];
    }
    return masked;
}

}  // namespace qlt::commands::config
