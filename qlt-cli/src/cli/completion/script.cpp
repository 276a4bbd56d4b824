/*
 * Expands the declared tree once, then hands the result to the generator of the chosen shell.
 */
#include "cli/completion/script.hpp"

#include "cli/completion/shells.hpp"
#include "cli/expanded_tree.hpp"

namespace qlt::cli::completion {

std::string script(Shell shell, const Command& tree, const std::string& program) {
    const Command root = expanded::expand(tree);
    switch (shell) {
        case Shell::bash: return bash_script(root, program);
        case Shell::elvish: return elvish_script(root, program);
        case Shell::fish: return fish_script(root, program);
        case Shell::powershell: return powershell_script(root, program);
        case Shell::zsh: return zsh_script(root, program);
    }
    // This is reached only for a `Shell` value outside the listed enumerators.
    return bash_script(root, program);
}

}  // namespace qlt::cli::completion
