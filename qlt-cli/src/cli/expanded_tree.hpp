#pragma once

#include <memory>
#include <vector>

#include "qlt/cli/grammar.hpp"

// The tree as the user meets it: the declared tree plus the global arguments copied into every
// sub-command and the entries the parser adds of its own (-h/--help, -V/--version, `help`).
// Parsing, help and shell completions all work from this one expansion; the parser expands only
// the commands a line reaches, one at a time.
namespace qlt::cli::expanded {

inline constexpr const char* help_flag_id = "help";
inline constexpr const char* version_flag_id = "version";
inline constexpr const char* help_command_name = "help";

// Where one command of the expanded tree comes from.
enum class Kind {
    declared,  // a declared command, with the globals, -h/--help and, at the root, -V/--version
    help,      // the `help` sub-command added to a declared command that has sub-commands
    mirror,    // a declared command as `help` names it: its names and texts, no arguments
};

struct Node {
    Kind kind = Kind::declared;
    const Command* declared = nullptr;
    bool root = false;
    std::shared_ptr<const Command> built;  // what `declared` points into, when it was built from a listing
};

[[nodiscard]] Node root(const Command& tree);
// The node with its declared command built, when it was listed by name only (`Command::listed`).
// `level` and `children` take resolved nodes.
[[nodiscard]] Node resolved(Node node);
// The node's command with its own arguments in full and its sub-commands by name and aliases only
// (each one's own arguments come with its own `level`).
[[nodiscard]] Command level(const Node& node, const std::vector<Arg>& globals);
// The same with the sub-commands' texts too, for its help page.
[[nodiscard]] Command page(const Node& node, const std::vector<Arg>& globals);
// Parallel to `level(node, ...).subcommands`.
[[nodiscard]] std::vector<Node> children(const Node& node);
// The arguments the root shares with every sub-command.
[[nodiscard]] std::vector<Arg> globals(const Command& tree);

// The whole expanded tree.
[[nodiscard]] Command expand(const Command& tree);

// True for the `help` sub-command (it alone has no -h of its own).
[[nodiscard]] bool is_help_command(const Command& command);

}  // namespace qlt::cli::expanded
