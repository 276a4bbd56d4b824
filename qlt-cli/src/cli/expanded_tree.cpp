/*
 * Builds the expanded tree on demand from `Node`s. `resolved` runs the builder of a listed
 * command, `level` produces one command with its heading, its arguments and the headings of its
 * children, and `children` lists the nodes in the same order as those headings. `expand_below`
 * recurses through the children and replaces each heading with its full expansion. The root's
 * global arguments are collected once and copied into every declared command below the root.
 * `help` and mirror nodes carry names and texts but no arguments.
 */
#include "cli/expanded_tree.hpp"

#include <algorithm>
#include <iterator>

namespace qlt::cli::expanded {

namespace {

bool declares_id(const std::vector<Arg>& args, const std::string& id) {
    return std::any_of(args.begin(), args.end(), [&](const Arg& arg) { return arg.id == id; });
}

bool uses_short(const std::vector<Arg>& args, char letter) {
    return std::any_of(args.begin(), args.end(), [&](const Arg& arg) { return arg.short_letter == letter; });
}

// A command's own arguments come first, so its own short letters win over a copied global's.
void copy_globals(std::vector<Arg>& args, const std::vector<Arg>& globals) {
    for (const Arg& global : globals) {
        // A command that declares the same id keeps its own argument, and the global is not added.
        if (declares_id(args, global.id)) continue;
        Arg copy = global;
        // If the sub already uses the short letter, the copy keeps only its long name. For
        // example, a sub with its own -v keeps it, while a global --verbose with -v arrives
        // without a short letter.
        if (copy.short_letter != 0 && uses_short(args, copy.short_letter)) copy.short_letter = 0;
        args.push_back(std::move(copy));
    }
}

Arg help_flag() { return Arg::flag(help_flag_id, "Print help").with_short('h'); }

std::vector<Arg> expanded_args(const Node& node, const std::vector<Arg>& globals) {
    std::vector<Arg> args = node.declared->args;
    // The root is skipped because the globals are already among its own arguments.
    if (!node.root) copy_globals(args, globals);
    args.push_back(help_flag());
    // -V/--version is added only at the root, and only when that command has a version set.
    if (node.root && node.declared->version) args.push_back(Arg::flag(version_flag_id, "Print version").with_short('V'));
    return args;
}

// The node's command without arguments or sub-commands.
Command heading(const Node& node) {
    // The `help` node gets a fixed name and text instead of those of the command it points at.
    if (node.kind == Kind::help) {
        return Command(help_command_name, "Print this message or the help of the given subcommand(s)");
    }
    const Command& declared = *node.declared;
    Command command(declared.name, declared.about);
    command.aliases = declared.aliases;
    command.hidden = declared.hidden;
    // Mirror nodes keep only names, aliases, texts and the hidden mark, not the parsing settings.
    if (node.kind == Kind::declared) {
        command.subcommand_required = declared.subcommand_required;
        command.help_when_empty = declared.help_when_empty;
        command.version = declared.version;
    }
    return command;
}

}  // namespace

Node root(const Command& tree) { return {Kind::declared, &tree, true, nullptr}; }

Node resolved(Node node) {
    // A command without a builder is already complete and is returned unchanged.
    if (node.declared->build == nullptr) return node;
    // `built` owns the built command, and `children` copies it into every child, so their
    // `declared` pointers into it stay valid.
    node.built = std::make_shared<const Command>(node.declared->build());
    node.declared = node.built.get();
    return node;
}

std::vector<Node> children(const Node& node) {
    // Under `help`, the declared commands are named again, each with its own `help`.
    const Kind kind = node.kind == Kind::declared ? Kind::declared : Kind::mirror;
    std::vector<Node> nodes;
    for (const Command& sub : node.declared->subcommands) nodes.push_back({kind, &sub, false, node.built});
    // Every node except a `help` node gets a trailing `help` child when it has subcommands,
    // mirrors included, so `help issue help` is reachable.
    if (node.kind != Kind::help && !node.declared->subcommands.empty()) {
        // The `help` node points at the same command, so its own children mirror that command's
        // subcommands.
        nodes.push_back({Kind::help, node.declared, false, node.built});
    }
    return nodes;
}

Command level(const Node& node, const std::vector<Arg>& globals) {
    Command command = heading(node);
    for (const Node& child : children(node)) command.subcommands.push_back(heading(child));
    // Only declared nodes get arguments; `help` and mirror nodes keep an empty list.
    if (node.kind == Kind::declared) command.args = expanded_args(node, globals);
    return command;
}

Command page(const Node& node, const std::vector<Arg>& globals) {
    Command command = level(node, globals);
    const std::vector<Node> nodes = children(node);
    // Children are resolved here, so a listed subcommand shows its built text instead of the empty
    // text that `listed` gives it.
    for (std::size_t i = 0; i < nodes.size(); ++i) command.subcommands[i] = heading(resolved(nodes[i]));
    return command;
}

std::vector<Arg> globals(const Command& tree) {
    std::vector<Arg> list;
    // Only arguments of the top command marked global are collected; global marks deeper in the
    // tree are not gathered.
    std::copy_if(tree.args.begin(), tree.args.end(), std::back_inserter(list), [](const Arg& arg) { return arg.global; });
    return list;
}

namespace {

Command expand_below(const Node& listed, const std::vector<Arg>& globals) {
    const Node node = resolved(listed);
    Command command = level(node, globals);
    const std::vector<Node> nodes = children(node);
    // Overwriting by index relies on `level` putting one heading per child, in the same order as
    // `children`.
    for (std::size_t i = 0; i < nodes.size(); ++i) command.subcommands[i] = expand_below(nodes[i], globals);
    return command;
}

}  // namespace

Command expand(const Command& tree) { return expand_below(root(tree), globals(tree)); }

bool is_help_command(const Command& command) {
    // An expanded `help` node has no arguments, while every expanded declared command carries the
    // help flag. A declared command named "help" therefore does not match.
    return command.name == help_command_name &&
           std::none_of(command.args.begin(), command.args.end(),
                        [](const Arg& arg) { return arg.id == help_flag_id; });
}

}  // namespace qlt::cli::expanded
