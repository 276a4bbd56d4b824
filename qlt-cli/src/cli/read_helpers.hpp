#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "qlt/cli/grammar.hpp"

// Readers for value types the group records hold but Matches hands over as text.
namespace qlt::cli {

[[nodiscard]] inline std::optional<std::filesystem::path> optional_path(const Matches& matches,
                                                                        const std::string& id) {
    auto text = matches.optional_text(id);
    if (!text) return std::nullopt;
    return std::filesystem::path(std::move(*text));
}

// The parser admits only "true" and "false" for a boolean value.
[[nodiscard]] inline std::optional<bool> optional_boolean(const Matches& matches,
                                                          const std::string& id) {
    const auto text = matches.optional_text(id);
    if (!text) return std::nullopt;
    if (*text == "true") return true;
    if (*text == "false") return false;
    throw std::logic_error("Mismatch between definition and access of `" + id +
                           "`. expected true or false, got '" + *text + "'");
}

}  // namespace qlt::cli
