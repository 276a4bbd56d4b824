/*
 * Generates a bash completion function from the command tree. The script first walks the words
 * before the cursor, moving a state variable `cmd` from the program name down through each
 * sub-command or alias it recognises, and ignores any other word. It then switches on that state
 * to offer options, sub-commands and positional choices, or values for the option just typed.
 */
#include "cli/completion/shells.hpp"
#include "cli/completion/walk.hpp"

namespace qlt::cli::completion {

namespace {

// State names join the path with "__", so the path qlt, issue, create becomes qlt__issue__create,
// which works as a single case label.
std::string state_name(const Path& path) { return joined(path, "__"); }

std::string option_patterns(const Arg& arg) {
    std::string patterns = "--" + arg.long_name;
    // With short letter q and long name query this gives -q|--query, a bash case pattern matching
    // either spelling.
    if (arg.short_letter != 0) patterns = std::string("-") + arg.short_letter + "|" + patterns;
    return patterns;
}

std::string words_of(const Command& command) {
    std::string words;
    auto add = [&](const std::string& word) { words += (words.empty() ? "" : " ") + word; };
    for (const Arg* arg : visible_options(command)) {
        if (arg->short_letter != 0) add(std::string("-") + arg->short_letter);
        add("--" + arg->long_name);
    }
    for (const Arg* arg : visible_positionals(command)) {
        for (const auto& value : value_choices(*arg)) add(value.name);
    }
    for (const Command* sub : visible_subcommands(command)) {
        add(sub->name);
        for (const auto& alias : sub->aliases) add(alias);
    }
    return words;
}

// Moves `cmd` down the tree as the words before the cursor name sub-commands.
std::string transitions(const Command& root, const std::string& program) {
    std::string out;
    for_each_command(root, program, [&](const Command& command, const Path& path) {
        for (const Command* sub : visible_subcommands(command)) {
            Path below = path;
            below.push_back(sub->name);
            // Labels match "state,word" as built by the script's case "${cmd},${i}". The root's
            // state name therefore has to equal program, the script's starting cmd, for any
            // transition to fire.
            std::string labels = "\"" + state_name(path) + "," + sub->name + "\"";
            for (const auto& alias : sub->aliases) labels += "|\"" + state_name(path) + "," + alias + "\"";
            out += "            " + labels + ")\n                cmd=\"" + state_name(below) + "\"\n                ;;\n";
        }
    });
    return out;
}

std::string value_cases(const Command& command) {
    std::string out;
    for (const Arg* arg : visible_options(command)) {
        // Flags take no value, so there is nothing to complete after them.
        if (!takes_value(*arg)) continue;
        std::string reply = "COMPREPLY=()";
        const auto choices = value_choices(*arg);
        if (!choices.empty()) {
            std::string words;
            for (const auto& value : choices) words += (words.empty() ? "" : " ") + value.name;
            reply = "COMPREPLY=($(compgen -W \"" + words + "\" -- \"${cur}\"))";
        } else if (arg->type == ValueType::path) {
            reply = "COMPREPLY=($(compgen -f -- \"${cur}\"))";
        }
        // Every value-taking option gets a case, even with no choices and no path type.
        // COMPREPLY=() there keeps the command's word list from being offered as the option's
        // value.
        out += "                " + option_patterns(*arg) + ")\n                    " + reply +
               "\n                    return 0\n                    ;;\n";
    }
    return out;
}

std::string command_cases(const Command& root, const std::string& program) {
    std::string out;
    for_each_command(root, program, [&](const Command& command, const Path& path) {
        out += "        " + state_name(path) + ")\n";
        out += "            opts=\"" + words_of(command) + "\"\n";
        // A current word starting with a dash gets only the word list. This check runs before the
        // prev check, so typing a dash right after a value-taking option still completes options.
        out += "            if [[ ${cur} == -* ]]; then\n"
               "                COMPREPLY=($(compgen -W \"${opts}\" -- \"${cur}\"))\n"
               "                return 0\n"
               "            fi\n";
        const std::string values = value_cases(command);
        if (!values.empty()) out += "            case \"${prev}\" in\n" + values + "            esac\n";
        out += "            COMPREPLY=($(compgen -W \"${opts}\" -- \"${cur}\"))\n"
               "            return 0\n"
               "            ;;\n";
    });
    return out;
}

}  // namespace

std::string bash_script(const Command& root, const std::string& program) {
    const std::string function = "_" + program;
    // The -o default option makes bash fall back to filename completion whenever the function
    // leaves COMPREPLY empty.
    return function + "() {\n"
                      "    local i j cur prev opts cmd\n"
                      "    COMPREPLY=()\n"
                      "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
                      "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                      "    cmd=\"" + program + "\"\n"
                      "    opts=\"\"\n"
                      "\n"
                      "    for ((j = 1; j < COMP_CWORD; j++)); do\n"
                      "        i=\"${COMP_WORDS[j]}\"\n"
                      "        case \"${cmd},${i}\" in\n" +
           transitions(root, program) +
           "        esac\n"
           "    done\n"
           "\n"
           "    case \"${cmd}\" in\n" +
           command_cases(root, program) +
           "    esac\n"
           "}\n"
           "\n"
           "complete -F " + function + " -o bashdefault -o default " + program + "\n";
}

}  // namespace qlt::cli::completion
