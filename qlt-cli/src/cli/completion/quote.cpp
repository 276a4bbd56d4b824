/*
 * Writes text as a single-quoted literal for fish, for PowerShell and elvish, and for POSIX
 * shells, escaping only what ends such a quote.
 */
#include "cli/completion/quote.hpp"

namespace qlt::cli::completion {

std::string fish_quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

std::string doubled_quote(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// A POSIX single quote cannot be escaped inside quotes, so "it's" becomes 'it'\''s'.
std::string posix_quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace qlt::cli::completion
