/*
 * Builds the `completions` command, whose one required positional accepts only the supported shell
 * names, and reads the chosen name back into a `Shell`. Both sides iterate the same `shells` array
 * through `shell_name`, so the accepted choices and the parsed values agree.
 */
#include "cli/completions.hpp"

#include <array>
#include <stdexcept>

#include "qlt/cli/command_line.hpp"

namespace qlt::cli {

namespace {

// Adding a shell here adds it both to the choices and to the reader.
constexpr std::array<Shell, 5> shells{Shell::bash, Shell::elvish, Shell::fish, Shell::powershell, Shell::zsh};

}  // namespace

const char* shell_name(Shell shell) {
    switch (shell) {
        case Shell::bash: return "bash";
        case Shell::elvish: return "elvish";
        case Shell::fish: return "fish";
        case Shell::powershell: return "powershell";
        case Shell::zsh: return "zsh";
    }
    // This is reached only for a value outside the listed enumerators.
    return "bash";
}

Command completions_command() {
    std::vector<PossibleValue> names;
    for (const Shell shell : shells) names.push_back({shell_name(shell), {}});
    return Command(Commands::Completions::name, "Print shell completions for the given shell")
        .with_args({
            Arg::positional_arg("shell", "Shell to generate completions for").choices(std::move(names)).as_required(),
        });
}

CompletionsArgs read(const Matches& matches, Into<CompletionsArgs>) {
    const std::string name = matches.text("shell");
    for (const Shell shell : shells) {
        if (name == shell_name(shell)) return {shell};
    }
    // The parser has already restricted `shell` to these names, so landing here means the
    // definition and the reader disagree.
    throw std::logic_error("Mismatch between definition and access of `shell`. Unknown shell '" + name + "'");
}

}  // namespace qlt::cli
