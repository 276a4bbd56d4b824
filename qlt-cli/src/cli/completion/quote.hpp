#pragma once

#include <string>

// Single-quoted literals in the syntax of each shell.
namespace qlt::cli::completion {

// fish: backslash and quote are escaped with a backslash.
[[nodiscard]] std::string fish_quoted(const std::string& text);
// elvish and PowerShell: a quote is doubled.
[[nodiscard]] std::string doubled_quote(const std::string& text);
// zsh (and bash): a quote closes, is escaped, and reopens.
[[nodiscard]] std::string posix_quoted(const std::string& text);

}  // namespace qlt::cli::completion
