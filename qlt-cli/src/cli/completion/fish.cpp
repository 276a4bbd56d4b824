/*
 * Generates fish completions in two parts. A helper function derives the command path from the
 * words typed so far. One `complete` line is emitted per option, positional choice and
 * sub-command, each guarded by a test that the current path equals its command's path.
 */
#include "cli/completion/quote.hpp"
#include "cli/completion/shells.hpp"
#include "cli/completion/walk.hpp"

namespace qlt::cli::completion {

namespace {

// Paths join with "/", e.g. qlt/issue/create, the form both helper functions compare.
std::string path_name(const Path& path) { return joined(path, "/"); }

std::string path_function(const Command& root, const std::string& program) {
    // In the emitted function, commandline -opc gives the tokens before the cursor. Dropping the
    // first removes the program name, and words that match no case leave the path unchanged.
    std::string out = "# The command path the words before the cursor name, such as " + program + "/issue/create.\n"
                      "function __" + program + "_command_path\n"
                      "    set -l words (commandline -opc)\n"
                      "    set -e words[1]\n"
                      "    set -l path " + program + "\n"
                      "    for word in $words\n"
                      "        switch \"$path/$word\"\n";
    for_each_command(root, program, [&](const Command& command, const Path& path) {
        for (const Command* sub : visible_subcommands(command)) {
            Path below = path;
            below.push_back(sub->name);
            std::string labels = fish_quoted(path_name(path) + "/" + sub->name);
            for (const auto& alias : sub->aliases) labels += " " + fish_quoted(path_name(path) + "/" + alias);
            out += "            case " + labels + "\n                set path " + fish_quoted(path_name(below)) + "\n";
        }
    });
    out += "        end\n"
           "    end\n"
           "    echo $path\n"
           "end\n\n"
           "function __" + program + "_at\n"
           "    test (__" + program + "_command_path) = \"$argv[1]\"\n"
           "end\n\n";
    return out;
}

std::string option_line(const std::string& prefix, const Arg& arg) {
    std::string line = prefix;
    if (arg.short_letter != 0) line += std::string(" -s ") + arg.short_letter;
    line += " -l " + arg.long_name;
    if (!arg.help.empty()) line += " -d " + fish_quoted(arg.help);
    // -r marks the option as needing a value. Fixed choices add -f to suppress file names and -a
    // to list the choices, while path-typed options get -F to force file completion.
    if (takes_value(arg)) {
        line += " -r";
        const auto choices = value_choices(arg);
        if (!choices.empty()) {
            std::string words;
            for (const auto& value : choices) words += (words.empty() ? "" : " ") + value.name;
            line += " -f -a " + fish_quoted(words);
        } else if (arg.type == ValueType::path) {
            line += " -F";
        }
    }
    return line + "\n";
}

std::string command_lines(const Command& command, const Path& path, const std::string& program) {
    // Every line for this command shares the condition that __<program>_at matches this exact
    // path, so its entries do not appear under sibling or parent commands.
    const std::string prefix = "complete -c " + program + " -n " + fish_quoted("__" + program + "_at " + path_name(path));
    std::string out;
    for (const Arg* arg : visible_options(command)) out += option_line(prefix, *arg);
    for (const Arg* arg : visible_positionals(command)) {
        for (const auto& value : value_choices(*arg)) {
            out += prefix + " -f -a " + fish_quoted(value.name) +
                   (value.help.empty() ? "" : " -d " + fish_quoted(value.help)) + "\n";
        }
    }
    for (const Command* sub : visible_subcommands(command)) {
        // Sub-commands and aliases use -f so file names are not mixed in, and they carry the
        // sub-command's about text as their description.
        out += prefix + " -f -a " + fish_quoted(sub->name) + " -d " + fish_quoted(sub->about) + "\n";
        for (const auto& alias : sub->aliases) {
            out += prefix + " -f -a " + fish_quoted(alias) + " -d " + fish_quoted(sub->about) + "\n";
        }
    }
    return out;
}

}  // namespace

std::string fish_script(const Command& root, const std::string& program) {
    std::string out = path_function(root, program);
    for_each_command(root, program,
                     [&](const Command& command, const Path& path) { out += command_lines(command, path, program); });
    return out;
}

}  // namespace qlt::cli::completion
