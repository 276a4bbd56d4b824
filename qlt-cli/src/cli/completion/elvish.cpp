/*
 * Generates an Elvish argument completer holding two maps. `values` is keyed by command path plus
 * option and lists an option's fixed choices; `completions` is keyed by command path and yields
 * that command's candidates. At completion time the script joins the leading words up to the first
 * one starting with '-'. It looks up the previous word as an option before falling back to the
 * command's candidates.
 */
#include "cli/completion/quote.hpp"
#include "cli/completion/shells.hpp"
#include "cli/completion/walk.hpp"

namespace qlt::cli::completion {

namespace {

// Keys join the path with ";", matching how the script builds `command`, e.g. qlt;issue;create.
std::string key(const Path& path) { return joined(path, ";"); }

// Each candidate carries help text as its description, and sub-command aliases reuse the
// sub-command's `about`.
std::string candidates(const Command& command) {
    std::string out;
    auto add = [&](const std::string& text, const std::string& help) {
        out += "            cand " + doubled_quote(text) + " " + doubled_quote(help) + "\n";
    };
    for (const Arg* arg : visible_options(command)) {
        if (arg->short_letter != 0) add(std::string("-") + arg->short_letter, arg->help);
        add("--" + arg->long_name, arg->help);
    }
    for (const Arg* arg : visible_positionals(command)) {
        for (const auto& value : value_choices(*arg)) add(value.name, value.help);
    }
    for (const Command* sub : visible_subcommands(command)) {
        add(sub->name, sub->about);
        for (const auto& alias : sub->aliases) add(alias, sub->about);
    }
    return out;
}

// The same entry under the command's path and under each alias path.
std::vector<Path> paths_of(const Command& command, const Path& path) {
    // Only the last element is swapped. A command at qlt, issue, list with alias ls also gets the
    // key qlt, issue, ls.
    std::vector<Path> paths{path};
    for (const auto& alias : command.aliases) {
        Path aliased = path;
        aliased.back() = alias;
        paths.push_back(std::move(aliased));
    }
    return paths;
}

std::string value_entries(const Command& command, const Path& path) {
    std::string out;
    for (const Arg* arg : visible_options(command)) {
        const auto choices = value_choices(*arg);
        // Options without fixed choices get no entry, so after them the script falls back to the
        // command's candidates.
        if (choices.empty()) continue;
        std::string list;
        for (const auto& value : choices) list += (list.empty() ? "" : " ") + doubled_quote(value.name);
        for (const Path& name : paths_of(command, path)) {
            out += "        &" + doubled_quote(key(name) + ";--" + arg->long_name) + "= [" + list + "]\n";
            // The short spelling gets its own entry because the lookup uses the previous word
            // verbatim.
            if (arg->short_letter != 0) {
                out += "        &" + doubled_quote(key(name) + ";-" + std::string(1, arg->short_letter)) + "= [" +
                       list + "]\n";
            }
        }
    }
    return out;
}

}  // namespace

std::string elvish_script(const Command& root, const std::string& program) {
    std::string values;
    std::string completions;
    for_each_command(root, program, [&](const Command& command, const Path& path) {
        values += value_entries(command, path);
        for (const Path& name : paths_of(command, path)) {
            // The candidate body is the same for every alias path of one command.
            completions += "        &" + doubled_quote(key(name)) + "= {\n" + candidates(command) + "        }\n";
        }
    });
    return "use builtin;\n"
           "use str;\n"
           "\n"
           "set edit:completion:arg-completer[" + program + "] = {|@words|\n"
           "    fn cand {|text desc|\n"
           "        edit:complex-candidate $text &display=$text' '$desc\n"
           "    }\n"
           "    var command = " + doubled_quote(program) + "\n"
           "    for word $words[1..-1] {\n"
           "        if (str:has-prefix $word '-') {\n"
           "            break\n"
           "        }\n"
           "        set command = $command';'$word\n"
           "    }\n"
           "    var values = [\n" + values + "    ]\n"
           "    var completions = [\n" + completions + "    ]\n"
           "    var option = $command';'$words[-2]\n"
           "    if (has-key $values $option) {\n"
           "        all $values[$option]\n"
           "    } elif (has-key $completions $command) {\n"
           "        $completions[$command]\n"
           "    }\n"
           "}\n";
}

}  // namespace qlt::cli::completion
