#include "cli/expanded_tree.hpp"

#include <algorithm>

namespace qlt::cli::expanded {

namespace {

bool declares_id(const Command& command, const std::string& id) {
    return std::any_of(command.args.begin(), command.args.end(), [&](const Arg& arg) { return arg.id == id; });
}

bool uses_short(const Command& command, char letter) {
    return std::any_of(command.args.begin(), command.args.end(),
                       [&](const Arg& arg) { return arg.short_letter == letter; });
}

// A command's own arguments come first, so its own short letters win over a copied global's.
void copy_globals(Command& command, const std::vector<Arg>& globals) {
    for (const Arg& global : globals) {
        if (declares_id(command, global.id)) continue;
        Arg copy = global;
        if (copy.short_letter != 0 && uses_short(command, copy.short_letter)) copy.short_letter = 0;
        command.args.push_back(std::move(copy));
    }
    for (Command& sub : command.subcommands) copy_globals(sub, globals);
}

// The `help` sub-command names the same commands as its parent, so `qlt help issue create` parses.
Command mirror(const Command& command) {
    Command copy(command.name, command.about);
    copy.aliases = command.aliases;
    copy.hidden = command.hidden;
    for (const Command& sub : command.subcommands) copy.subcommands.push_back(mirror(sub));
    return copy;
}

Command help_command(const Command& parent) {
    Command help(help_command_name, "Print this message or the help of the given subcommand(s)");
    for (const Command& sub : parent.subcommands) help.subcommands.push_back(mirror(sub));
    return help;
}

Arg help_flag() { return Arg::flag(help_flag_id, "Print help").with_short('h'); }

void add_help_entries(Command& command) {
    for (Command& sub : command.subcommands) add_help_entries(sub);
    if (!command.subcommands.empty()) command.subcommands.push_back(help_command(command));
    command.args.push_back(help_flag());
}

}  // namespace

Command expand(Command root) {
    std::vector<Arg> globals;
    std::copy_if(root.args.begin(), root.args.end(), std::back_inserter(globals),
                 [](const Arg& arg) { return arg.global; });
    for (Command& sub : root.subcommands) copy_globals(sub, globals);
    add_help_entries(root);
    if (root.version) root.args.push_back(Arg::flag(version_flag_id, "Print version").with_short('V'));
    return root;
}

bool is_help_command(const Command& command) {
    return command.name == help_command_name &&
           std::none_of(command.args.begin(), command.args.end(),
                        [](const Arg& arg) { return arg.id == help_flag_id; });
}

}  // namespace qlt::cli::expanded
