#pragma once

namespace qlt::cli {

// The shells a completion script can be written for, in the order of the possible values.
enum class Shell { bash, elvish, fish, powershell, zsh };

[[nodiscard]] const char* shell_name(Shell shell);

struct CompletionsArgs {
    Shell shell = Shell::bash;
    bool operator==(const CompletionsArgs&) const = default;
};

}  // namespace qlt::cli
