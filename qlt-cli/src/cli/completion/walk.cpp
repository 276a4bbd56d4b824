/*
 * Helpers that read the expanded tree for every shell generator. They filter out hidden commands
 * and arguments, list closed value sets, and walk the commands depth-first with their paths.
 */
#include "cli/completion/walk.hpp"

namespace qlt::cli::completion {

namespace {

// Pre-order walk with one `path` shared by the whole walk: each name is pushed before the
// recursion and popped after it, so a callback that keeps the path must copy it. A hidden command
// is skipped along with all of its descendants.
void visit_below(const Command& command, Path& path, const std::function<void(const Command&, const Path&)>& visit) {
    visit(command, path);
    for (const Command* sub : visible_subcommands(command)) {
        path.push_back(sub->name);
        visit_below(*sub, path, visit);
        path.pop_back();
    }
}

}  // namespace

std::vector<const Command*> visible_subcommands(const Command& command) {
    std::vector<const Command*> list;
    for (const Command& sub : command.subcommands) {
        if (!sub.hidden) list.push_back(&sub);
    }
    return list;
}

std::vector<const Arg*> visible_options(const Command& command) {
    std::vector<const Arg*> list;
    for (const Arg& arg : command.args) {
        if (!arg.hidden && !arg.positional) list.push_back(&arg);
    }
    return list;
}

std::vector<const Arg*> visible_positionals(const Command& command) {
    std::vector<const Arg*> list;
    for (const Arg& arg : command.args) {
        if (!arg.hidden && arg.positional) list.push_back(&arg);
    }
    return list;
}

bool is_repeatable(const Arg& arg) { return arg.action == Action::append || arg.action == Action::count; }

// Flags take no value, so they offer nothing. Boolean options that do take a value get exactly
// "true" and "false".
std::vector<PossibleValue> value_choices(const Arg& arg) {
    if (!takes_value(arg)) return {};
    if (arg.type == ValueType::boolean) return {{"true", {}}, {"false", {}}};
    return arg.possible_values;
}

void for_each_command(const Command& root, const std::string& program,
                      const std::function<void(const Command&, const Path&)>& visit) {
    Path path{program};
    visit_below(root, path, visit);
}

std::string joined(const Path& path, const std::string& separator) {
    std::string text;
    // The separator goes only between parts, so {"qlt", "issue"} with ";" gives "qlt;issue", and
    // an empty path gives "".
    for (const auto& part : path) text += (text.empty() ? "" : separator) + part;
    return text;
}

}  // namespace qlt::cli::completion
