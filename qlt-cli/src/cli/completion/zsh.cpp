/*
 * Generates a zsh completion function built on `_arguments`. `level` writes one `_arguments` call
 * per command. For a command with subcommands, it hands the rest of the line to a `$state` branch
 * whose `case $line[1]` recurses, through `sub_cases`, into a nested `level` for each visible
 * subcommand and each of its aliases. `commands_functions` writes, separately, the `_describe`
 * helpers that those calls name through `commands_function_name`. Both sides derive names from the
 * same path, so they stay in step. The script runs the function directly when it is loaded as that
 * function, and otherwise registers it with `compdef`.
 */
#include "cli/completion/quote.hpp"
#include "cli/completion/shells.hpp"
#include "cli/completion/walk.hpp"

namespace qlt::cli::completion {

namespace {

// {"qlt", "issue"} gives "qlt__issue", used both as the `->` state and inside the helper name
// "_qlt__issue_commands".
std::string state_name(const Path& path) { return joined(path, "__"); }

// Inside the brackets and messages of an _arguments spec, these characters are escaped.
std::string spec_escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Closed value sets become the `(a b c)` list form, and path values use `_files`. Otherwise a lone
// space is returned as the action, so the value gets no candidates and only its message is shown.
std::string value_action(const Arg& arg) {
    const auto choices = value_choices(arg);
    if (!choices.empty()) {
        std::string list;
        for (const auto& value : choices) list += (list.empty() ? "" : " ") + spec_escaped(value.name);
        return "(" + list + ")";
    }
    return arg.type == ValueType::path ? "_files" : " ";
}

// Returns the short spec, if there is a short letter, followed by the long one. The leading '*'
// lets a repeatable or counted option be offered again.
std::vector<std::string> option_specs(const Arg& arg) {
    const std::string repeat = is_repeatable(arg) ? "*" : "";
    const std::string help = "[" + spec_escaped(arg.help) + "]";
    // Flags get no value part. An option with help "Max", value name LIMIT and no choices yields
    // "[Max]:LIMIT: ".
    const std::string value = takes_value(arg) ? ":" + spec_escaped(arg.value_name) + ":" + value_action(arg) : "";
    std::vector<std::string> specs;
    if (arg.short_letter != 0) {
        // "-l+" accepts the value joined to the letter or as the next word.
        specs.push_back(repeat + "-" + arg.short_letter + (takes_value(arg) ? "+" : "") + help + value);
    }
    // "--limit=" accepts the value after '=' or as the next word.
    specs.push_back(repeat + "--" + arg.long_name + (takes_value(arg) ? "=" : "") + help + value);
    return specs;
}

std::string positional_spec(const Arg& arg) {
    std::string prefix = ":";
    // A single required value gets ":", a single optional one "::", and any other `Occurs` gets
    // "*:" so it can fill the rest of the line.
    if (arg.occurs != Occurs::one) {
        prefix = "*:";
    } else if (!arg.required) {
        prefix = "::";
    }
    std::string message = arg.id;
    // The message reads like "key -- help", or just the id when there is no help.
    if (!arg.help.empty()) message += " -- " + arg.help;
    return prefix + spec_escaped(message) + ":" + value_action(arg);
}

std::string commands_function_name(const Path& path) { return "_" + state_name(path) + "_commands"; }

// Four spaces per depth, used only to lay out the generated script.
std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 4, ' '); }

std::string level(const Command& command, const Path& path, int depth);

std::string sub_cases(const Command& command, const Path& path, int depth) {
    std::string out;
    for (const Command* sub : visible_subcommands(command)) {
        Path below = path;
        below.push_back(sub->name);
        std::string labels = sub->name;
        for (const auto& alias : sub->aliases) labels += "|" + alias;
        // Each branch label lists the name and its aliases separated by '|', so an alias
        // dispatches to the same nested `level`.
        out += indent(depth) + "(" + labels + ")\n" + level(*sub, below, depth + 1) + indent(depth) + ";;\n";
    }
    return out;
}

std::string level(const Command& command, const Path& path, int depth) {
    std::string out = indent(depth) + "_arguments \"${_arguments_options[@]}\" \\\n";
    for (const Arg* arg : visible_options(command)) {
        for (const auto& spec : option_specs(*arg)) out += posix_quoted(spec) + " \\\n";
    }
    for (const Arg* arg : visible_positionals(command)) out += posix_quoted(positional_spec(*arg)) + " \\\n";
    const auto subs = visible_subcommands(command);
    // A leaf command has no state machine, so its `_arguments` call closes at once.
    if (subs.empty()) return out + "&& ret=0\n";
    const std::string state = state_name(path);
    // The first free word completes from the `_describe` helper, and "*:::" passes every later
    // word to the state branch, with the words before it removed.
    out += "\":: :" + commands_function_name(path) + "\" \\\n\"*::: :->" + state + "\" \\\n&& ret=0\n";
    out += indent(depth) + "case $state in\n" + indent(depth) + "(" + state + ")\n";
    // Putting the subcommand word back as `words[1]` and raising CURRENT lets the nested
    // `_arguments` treat that word as its command and parse the words after it.
    out += indent(depth + 1) + "words=($line[1] \"${words[@]}\")\n";
    out += indent(depth + 1) + "(( CURRENT += 1 ))\n";
    // The context gains the path joined with '-' and the chosen subcommand, so style lookups can
    // tell the levels apart.
    out += indent(depth + 1) + "curcontext=\"${curcontext%:*:*}:" + joined(path, "-") + "-command-$line[1]:\"\n";
    out += indent(depth + 1) + "case $line[1] in\n" + sub_cases(command, path, depth + 2) + indent(depth + 1) +
           "esac\n";
    out += indent(depth) + ";;\n" + indent(depth) + "esac\n";
    return out;
}

// Only commands with visible subcommands get a helper, matching the only calls that `level`
// writes.
std::string commands_functions(const Command& root, const std::string& program) {
    std::string out;
    for_each_command(root, program, [&](const Command& command, const Path& path) {
        const auto subs = visible_subcommands(command);
        if (subs.empty()) return;
        const std::string function = commands_function_name(path);
        // `(( $+functions[...] )) ||` keeps a helper of the same name that is already defined.
        out += "(( $+functions[" + function + "] )) ||\n" + function + "() {\n    local commands; commands=(\n";
        for (const Command* sub : subs) {
            // `_describe` splits each entry at its first colon into word and description. Aliases
            // repeat the description of their command.
            out += posix_quoted(sub->name + ":" + sub->about) + " \\\n";
            for (const auto& alias : sub->aliases) out += posix_quoted(alias + ":" + sub->about) + " \\\n";
        }
        out += "    )\n    _describe -t commands " + posix_quoted(joined(path, " ") + " commands") +
               " commands \"$@\"\n}\n";
    });
    return out;
}

}  // namespace

// With zsh 5.2 or newer, "-S" is added to "-s -C", so `--` ends option parsing.
std::string zsh_script(const Command& root, const std::string& program) {
    const std::string function = "_" + program;
    // `$funcstack[1]` equals the function name when the file is autoloaded as `_program`. In that
    // case the function runs now; when the file is sourced instead, it is only registered.
    return "#compdef " + program + "\n"
           "\n"
           "autoload -U is-at-least\n"
           "\n" +
           function + "() {\n"
           "    typeset -A opt_args\n"
           "    typeset -a _arguments_options\n"
           "    local ret=1\n"
           "\n"
           "    if is-at-least 5.2; then\n"
           "        _arguments_options=(-s -S -C)\n"
           "    else\n"
           "        _arguments_options=(-s -C)\n"
           "    fi\n"
           "\n"
           "    local context curcontext=\"$curcontext\" state line\n" +
           level(root, {program}, 1) +
           "}\n"
           "\n" +
           commands_functions(root, program) +
           "\n"
           "if [ \"$funcstack[1]\" = \"" + function + "\" ]; then\n"
           "    " + function + " \"$@\"\n"
           "else\n"
           "    compdef " + function + " " + program + "\n"
           "fi\n";
}

}  // namespace qlt::cli::completion
