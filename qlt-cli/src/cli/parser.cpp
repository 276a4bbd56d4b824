#include "cli/parser.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "cli/expanded_tree.hpp"
#include "cli/help.hpp"
#include "quillet_client/environment.hpp"
#include "quillet_client/text.hpp"

namespace qlt::cli::parser {

namespace {

constexpr int usage_status = 2;

// Words that can only be positional words or values reach CLI11 behind this marker, which no
// option or sub-command name starts with: those after "--", which CLI11 mishandles below the
// root, and those CLI11 would change (see changed_by_cli11). It is taken off when values are read.
constexpr char positional_marker = '\x1f';
// "--name=Foo" and "-s=Foo" reach CLI11 as the option and "Foo" behind this marker, so a flag
// can still tell that it was given a value, even an empty one.
constexpr char joined_marker = '\x1e';

bool is_joined(const std::string& token) { return !token.empty() && token.front() == joined_marker; }
bool is_marked(const std::string& token) { return is_joined(token) || (!token.empty() && token.front() == positional_marker); }

std::string unmarked(std::string token) {
    if (is_marked(token)) token.erase(0, 1);
    return token;
}

// Where a value came from; a stronger source wins when global values flow through the levels.
enum class Source { none, default_value, environment, line };

struct Value {
    std::vector<std::string> texts;
    Source source = Source::none;
};

// One command of the expanded tree and the parser's view of it.
struct Level {
    expanded::Node node;
    Command command;                               // as `expanded::level` gives it
    CLI::App* app = nullptr;
    std::vector<CLI::Option*> options;             // parallel to command.args
    std::vector<std::optional<std::string>> env;   // fallback values, read when the level is built
    std::vector<std::unique_ptr<Level>> children;  // the sub-commands the line names
};

// As shown on usage lines and help pages: a link's name may hold any byte.
std::string program_name(const std::vector<std::string>& argv) {
    if (argv.empty()) return "qlt";
    const std::string name = std::filesystem::path(argv.front()).filename().string();
    return name.empty() ? "qlt" : quillet_client::text::sanitize(name);
}

// Decimal text with an optional sign.
std::optional<std::int64_t> parse_signed(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string check_integer(const Arg& arg, const std::string& text, std::int64_t lo, std::int64_t hi) {
    const auto value = parse_signed(text);
    if (!value) return "'" + text + "' is not a whole decimal number";
    lo = std::max(lo, arg.min.value_or(lo));
    hi = std::min(hi, arg.max.value_or(hi));
    if (*value < lo || *value > hi) {
        return text + " is not in " + std::to_string(lo) + "..=" + std::to_string(hi);
    }
    return {};
}

std::string check_size(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || end != digits.data() + digits.size() || (error != std::errc{} && error != std::errc::result_out_of_range)) {
        return "'" + text + "' is not an unsigned whole decimal number";
    }
    if (error == std::errc::result_out_of_range) return text + " is too large";
    return {};
}

std::string check_one_of(const std::string& text, const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), text) != names.end()) return {};
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
    return "'" + text + "' is not one of the possible values: " + list;
}

// The one check of a value against its declared type, for the line and the environment alike.
std::string check_value(const Arg& arg, const std::string& text) {
    switch (arg.type) {
        case ValueType::text: return {};
        case ValueType::path: return text.empty() ? "an empty path is not allowed" : std::string();
        case ValueType::boolean: return check_one_of(text, {"true", "false"});
        case ValueType::choice: {
            std::vector<std::string> names;
            for (const auto& value : arg.possible_values) names.push_back(value.name);
            return check_one_of(text, names);
        }
        case ValueType::u8: return check_integer(arg, text, 0, std::numeric_limits<std::uint8_t>::max());
        case ValueType::u32: return check_integer(arg, text, 0, std::numeric_limits<std::uint32_t>::max());
        case ValueType::i64:
            return check_integer(arg, text, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max());
        case ValueType::size: return check_size(text);
    }
    return {};
}

std::string option_names(const Arg& arg) {
    if (arg.positional) return arg.value_name;
    std::string names = arg.short_letter != 0 ? std::string("-") + arg.short_letter + "," : std::string();
    return names + "--" + arg.long_name;
}

CLI::Option* add_value_option(CLI::App& app, const Arg& arg) {
    CLI::Option* option = app.add_option(option_names(arg), arg.help);
    if (arg.positional && arg.occurs != Occurs::one) {
        const int at_least = arg.occurs == Occurs::one_or_more ? 1 : 0;
        option->expected(at_least, CLI::detail::expected_max_vector_size);
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        option->allow_extra_args(true);
    } else if (arg.action == Action::append) {
        option->expected(1);
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
        option->expected(1);
        option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    }
    if (arg.required) option->required();
    option->check(CLI::Validator([&arg](std::string& text) { return check_value(arg, unmarked(text)); }, ""));
    return option;
}

CLI::Option* add_arg(CLI::App& app, const Arg& arg) {
    if (arg.id == expanded::help_flag_id) return app.set_help_flag(option_names(arg), arg.help);
    if (arg.id == expanded::version_flag_id) return app.set_version_flag(option_names(arg), "", arg.help);
    if (arg.action == Action::set_true || arg.action == Action::count) {
        CLI::Option* flag = app.add_flag(option_names(arg), arg.help);
        flag->multi_option_policy(arg.action == Action::count ? CLI::MultiOptionPolicy::TakeAll
                                                              : CLI::MultiOptionPolicy::Throw);
        flag->disable_flag_override();
        return flag;
    }
    return add_value_option(app, arg);
}

std::optional<std::string> env_value(const Arg& arg) {
    return arg.env ? quillet_client::environment_variable(*arg.env) : std::nullopt;
}

// Whether a word of the line is the command's name or an alias. Only such commands are built:
// a run pays for the levels it names, not for the whole tree.
bool is_named(const Command& command, const std::vector<std::string>& tokens) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& token) {
        return token == command.name ||
               std::find(command.aliases.begin(), command.aliases.end(), token) != command.aliases.end();
    });
}

std::unique_ptr<Level> build_level(CLI::App& app, const expanded::Node& listed, const std::vector<Arg>& globals,
                                   const std::vector<std::string>& tokens) {
    const expanded::Node node = expanded::resolved(listed);
    auto level = std::make_unique<Level>(Level{node, expanded::level(node, globals), &app, {}, {}, {}});
    const Command& command = level->command;
    app.set_help_flag();
    app.set_version_flag();
    for (const Arg& arg : command.args) {
        level->options.push_back(add_arg(app, arg));
        level->env.push_back(env_value(arg));
    }
    for (std::size_t i = 0; i < command.args.size(); ++i) {
        for (const std::string& other : command.args[i].conflicts) {
            for (std::size_t j = 0; j < command.args.size(); ++j) {
                if (command.args[j].id == other) level->options[i]->excludes(level->options[j]);
            }
        }
    }
    // A sub-command named nowhere on the line cannot be chosen, so CLI11 is not told of it.
    const std::vector<expanded::Node> nodes = expanded::children(node);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Command& sub = command.subcommands[i];
        if (!is_named(sub, tokens)) continue;
        CLI::App* child = app.add_subcommand(sub.name, sub.about);
        for (const std::string& alias : sub.aliases) child->alias(alias);
        level->children.push_back(build_level(*child, nodes[i], globals, tokens));
    }
    if (!command.subcommands.empty()) app.require_subcommand(command.subcommand_required ? 1 : 0, 1);
    return level;
}

// The levels the line selected, root first.
std::vector<const Level*> selected_path(const Level& root) {
    std::vector<const Level*> path{&root};
    for (;;) {
        const auto chosen = path.back()->app->get_subcommands();
        if (chosen.empty()) return path;
        const auto& children = path.back()->children;
        const auto child = std::find_if(children.begin(), children.end(),
                                        [&](const auto& level) { return level->app == chosen.front(); });
        if (child == children.end()) return path;
        path.push_back(child->get());
    }
}

std::string path_text(const std::string& program, const std::vector<const Level*>& path) {
    std::string text = program;
    for (std::size_t i = 1; i < path.size(); ++i) text += " " + path[i]->command.name;
    return text;
}

// The message quotes words of the line, which may hold anything; it is one line.
ParseExit error_exit(const Command& command, const std::string& path, const std::string& message) {
    return {usage_status, {},
            "error: " + quillet_client::text::sanitize(message) + "\n\nUsage: " + help::usage(command, path) +
                "\n\nFor more information, try '--help'.\n"};
}

bool is_builtin(const Arg& arg) {
    return arg.id == expanded::help_flag_id || arg.id == expanded::version_flag_id;
}

// "qlt issue" and nothing else: no token after the command's name, no value from the environment.
bool got_no_argument(const Level& level, const std::vector<std::string>& tokens) {
    const bool is_root = level.app->get_parent() == nullptr;
    const bool name_is_last = is_root ? tokens.empty() : !tokens.empty() && level.app->check_name(tokens.back());
    if (!name_is_last) return false;
    for (std::size_t i = 0; i < level.options.size(); ++i) {
        if (level.options[i]->count() > 0 || level.env[i]) return false;
    }
    return true;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::optional<std::string> conflict_message(const Level& level) {
    const auto& args = level.command.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        for (std::size_t j = 0; j < args.size(); ++j) {
            const bool declared = std::find(args[i].conflicts.begin(), args[i].conflicts.end(), args[j].id) !=
                                  args[i].conflicts.end();
            if (declared && level.options[i]->count() > 0 && level.options[j]->count() > 0) {
                return "the argument '" + help::usage_form(args[i]) + "' cannot be used with '" +
                       help::usage_form(args[j]) + "'";
            }
        }
    }
    return std::nullopt;
}

// The earliest word of the line that no command took; for a value joined to an option, that
// option (a joined value always follows its option).
std::optional<std::string> unexpected_word(const Level& root, const std::vector<std::string>& tokens) {
    const auto left = root.app->remaining(true);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (std::find(left.begin(), left.end(), tokens[i]) == left.end()) continue;
        return is_joined(tokens[i]) ? tokens[i - 1] : tokens[i];
    }
    return std::nullopt;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_letter_or_digit(char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); }

// The form every long option name the grammar declares has: "--" then an ASCII letter or digit,
// then ASCII letters, digits, "-" or "_" ("--dry-run").
bool has_long_option_name_form(std::string_view word) {
    if (!word.starts_with("--")) return false;
    const std::string_view name = word.substr(2);
    const auto name_letter = [](char c) { return is_ascii_letter_or_digit(c) || c == '-' || c == '_'; };
    return !name.empty() && is_ascii_letter_or_digit(name.front()) && std::all_of(name.begin(), name.end(), name_letter);
}

// "-" then an ASCII letter: read as a cluster of the command's short letters ("-vq", "-sFoo").
bool is_short_cluster(std::string_view word) { return word.size() > 1 && word[0] == '-' && is_ascii_letter(word[1]); }

const Arg* long_option(const Command& command, std::string_view word) {
    const auto arg = std::find_if(command.args.begin(), command.args.end(),
                                  [&](const Arg& a) { return !a.positional && "--" + a.long_name == word; });
    return arg == command.args.end() ? nullptr : &*arg;
}

const Arg* short_option(const Command& command, char letter) {
    const auto arg = std::find_if(command.args.begin(), command.args.end(),
                                  [&](const Arg& a) { return !a.positional && a.short_letter == letter; });
    return arg == command.args.end() ? nullptr : &*arg;
}

// How CLI11 reads "-" and short letters: the command's flags one by one, until a letter that
// takes a value, whose value is the rest of the word ("-vsFoo": -v, then -s with "Foo").
struct ShortCluster {
    std::size_t flags = 0;             // letters read as the command's flags
    const Arg* takes_rest = nullptr;   // the letter after them, when it takes a value
    std::string_view rest;             // its value
};

ShortCluster read_short_cluster(const Command& command, std::string_view word) {
    ShortCluster cluster;
    for (std::size_t at = 1; at < word.size(); ++at) {
        const Arg* arg = short_option(command, word[at]);
        if (arg == nullptr) break;
        if (takes_value(*arg)) {
            cluster.takes_rest = arg;
            cluster.rest = word.substr(at + 1);
            break;
        }
        ++cluster.flags;
    }
    return cluster;
}

// Where "=" parts an option from the value joined to it: at the first "=" of "--name=Foo"; in a
// cluster of short letters, only right after its letters, the one that takes a value included
// ("-s=Foo", "-vq=a=b"; "-vq=x" gives a flag a value, which is refused). Any later "=" is the
// value's own ("-ctag=x" gives -c "tag=x"), and after a character that names no option the word
// is refused whole.
std::optional<std::size_t> joined_value_sign(const Command& command, const std::string& word) {
    const auto equals = word.find('=');
    if (equals == std::string::npos) return std::nullopt;
    if (word.starts_with("--")) {
        return has_long_option_name_form(std::string_view(word).substr(0, equals)) ? std::optional(equals) : std::nullopt;
    }
    if (!is_short_cluster(word)) return std::nullopt;
    const ShortCluster cluster = read_short_cluster(command, word);
    const std::size_t letters_end = 1 + cluster.flags + (cluster.takes_rest != nullptr ? 1 : 0);
    return letters_end == equals ? std::optional(equals) : std::nullopt;
}

// A word that begins with "-" but is no option of the command as CLI11 reads options: "-- see",
// "---", "-1", "-é", or a cluster with a character that names no option before its value
// ("-vx", "-x=y", "-q uiet", where CLI11 would set --quiet and pass "- uiet" on as a word).
// A word in the form of a long option's name names one or is refused without the advice of "--"
// (`is_unknown_long_option`): it is most likely a mistyped option.
bool names_no_option(const Command& command, const std::string& word) {
    if (word.size() < 2 || word.front() != '-') return false;
    if (word[1] == '-') return !has_long_option_name_form(word);
    const ShortCluster cluster = read_short_cluster(command, word);
    return cluster.takes_rest == nullptr && 1 + cluster.flags < word.size();
}

// The argument whose value is the next word when `word` is the last thing on its own: "--name"
// without "=", or a cluster of short letters whose last letter takes a value ("-vq" in `list`).
const Arg* wants_next_word(const Command& command, const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return nullptr;
    if (word[1] == '-') {
        const Arg* arg = long_option(command, word);
        return arg != nullptr && takes_value(*arg) ? arg : nullptr;
    }
    const ShortCluster cluster = read_short_cluster(command, word);
    return cluster.rest.empty() ? cluster.takes_rest : nullptr;
}

// The value the user joined to the word at `at` by "=" (the words were parted at the sign).
std::optional<std::string> joined_value(const std::vector<std::string>& tokens, std::size_t at) {
    if (at + 1 < tokens.size() && is_joined(tokens[at + 1])) return unmarked(tokens[at + 1]);
    return std::nullopt;
}

// "--json=true", "--json=", "-vq=x" where -q is --quiet: CLI11 lets a flag take a value. A
// cluster is parted only right after its letters, so its last letter is the one given the value.
const Arg* flag_given_a_value(const Command& command, const std::vector<std::string>& tokens, std::size_t at) {
    if (!joined_value(tokens, at)) return nullptr;
    const std::string& word = tokens[at];
    const Arg* receiver = word.starts_with("--") ? long_option(command, word) : short_option(command, word.back());
    return receiver != nullptr && !takes_value(*receiver) ? receiver : nullptr;
}

std::string flag_value_message(const std::vector<std::string>& tokens, std::size_t at) {
    return "unexpected value '" + *joined_value(tokens, at) + "' for '" + tokens[at] + "' found; no more were expected";
}

bool names_subcommand(const Command& command, const std::string& word) {
    return command.name == word || std::find(command.aliases.begin(), command.aliases.end(), word) != command.aliases.end();
}

const Level* child_named(const Level& level, const std::string& word) {
    const auto child = std::find_if(level.children.begin(), level.children.end(),
                                    [&](const auto& built) { return names_subcommand(built->command, word); });
    return child == level.children.end() ? nullptr : child->get();
}

// A word of the line that options are read from, and the level it is given to.
struct OptionWord {
    std::size_t at;
    const Level* level;
};

// The words of the line that are neither after "--", nor a sub-command's name, nor the value of
// the option before them, in order.
std::vector<OptionWord> option_words(const Level& root, const std::vector<std::string>& tokens) {
    std::vector<OptionWord> words;
    const Level* level = &root;
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        const std::string& word = tokens[at];
        if (is_marked(word)) continue;
        if (const Level* child = child_named(*level, word)) {
            level = child;
            continue;
        }
        words.push_back({at, level});
        if (wants_next_word(level->command, word) != nullptr) ++at;
    }
    return words;
}

// Calls `check(at, command)` on each option word with its command; the first problem found ends
// the walk.
template <typename Check>
std::optional<std::string> first_word_problem(const Level& root, const std::vector<std::string>& tokens,
                                              const Check& check) {
    for (const OptionWord& word : option_words(root, tokens)) {
        if (auto problem = check(word.at, word.level->command)) return problem;
    }
    return std::nullopt;
}

// "--help=", "-V=x": help and version win over every other problem of a word, but not over a
// value joined to their own flag.
std::optional<std::string> value_joined_to_help_or_version(const Level& root, const std::vector<std::string>& tokens) {
    return first_word_problem(root, tokens, [&](std::size_t at, const Command& command) -> std::optional<std::string> {
        const Arg* flag = flag_given_a_value(command, tokens, at);
        if (flag == nullptr || !is_builtin(*flag)) return std::nullopt;
        return flag_value_message(tokens, at);
    });
}

bool takes_positional_words(const Command& command) {
    return std::any_of(command.args.begin(), command.args.end(), [](const Arg& arg) { return arg.positional; });
}

std::string unexpected_argument_message(const std::string& word) { return "unexpected argument '" + word + "' found"; }

// Where the command takes no positional word, "--" would not make the word one either.
std::string unknown_option_message(const Command& command, const std::string& word) {
    const std::string message = unexpected_argument_message(word);
    return takes_positional_words(command) ? message + "; to pass it as a value, use '-- " + word + "'" : message;
}

bool is_unknown_long_option(const Command& command, const std::string& word) {
    return has_long_option_name_form(word) && long_option(command, word) == nullptr;
}

std::string unknown_subcommand_message(const std::string& word) {
    return "unrecognized subcommand '" + word + "'; a subcommand was expected";
}

// A word in the form of a positional word where the command takes none: at a level of
// sub-commands, it names none of them ("isue" in "qlt isue comment"), or it would have been
// read as one.
std::optional<std::string> stray_word_problem(const Command& command, const std::string& word) {
    const bool positional_form = word == "-" || !word.starts_with("-");
    if (!positional_form || takes_positional_words(command)) return std::nullopt;
    if (!command.subcommands.empty() && word != "-") return unknown_subcommand_message(word);
    return unexpected_argument_message(word);
}

// Words CLI11 would read other than as the user meant them. A word that names no option is
// refused rather than passed on as a positional word. CLI11 takes the next word as an option's
// value even when that word is an option itself, so "--summary --dry-run" would set the
// summary; like an option at the end of the line, that is a missing value. A value that begins
// with "-" is given joined to its option ("--name=-x"). A flag joined to a value is refused.
std::optional<std::string> word_problem(const Level& root, const std::vector<std::string>& tokens) {
    return first_word_problem(root, tokens, [&](std::size_t at, const Command& command) -> std::optional<std::string> {
        const std::string& word = tokens[at];
        if (auto stray = stray_word_problem(command, word)) return stray;
        if (names_no_option(command, word)) return unknown_option_message(command, word);
        if (is_unknown_long_option(command, word)) return unexpected_argument_message(word);
        if (flag_given_a_value(command, tokens, at) != nullptr) return flag_value_message(tokens, at);
        const Arg* arg = wants_next_word(command, word);
        if (arg == nullptr) return std::nullopt;
        const std::string missing = "a value is required for '" + help::usage_form(*arg) + "' but none was supplied";
        if (at + 1 == tokens.size()) return missing;
        const std::string& next = tokens[at + 1];
        if (is_marked(next) || next.size() < 2 || next[0] != '-') return std::nullopt;
        return missing + "; to pass '" + next + "' as the value, use '--" + arg->long_name + "=" + next + "'";
    });
}

// An option given twice at one level, the deepest level first: "qlt -q -q version" repeats the
// root's --quiet.
std::vector<std::string> repeated_options(const std::vector<const Level*>& path) {
    std::vector<std::string> repeated;
    for (auto level = path.rbegin(); level != path.rend(); ++level) {
        for (std::size_t i = 0; i < (*level)->options.size(); ++i) {
            const Arg& arg = (*level)->command.args[i];
            const bool single = arg.action == Action::set_true || (arg.action == Action::set && !arg.positional);
            if (single && (*level)->options[i]->count() > 1) repeated.push_back(help::usage_form(arg));
        }
    }
    return repeated;
}

// CLI11's own wording where it names arguments less plainly than their usage form.
std::string failure_message(const CLI::ParseError& error, const std::vector<const Level*>& path) {
    const Level& level = *path.back();
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < level.options.size(); ++i) {
        const Arg& arg = level.command.args[i];
        if (arg.required && level.options[i]->count() == 0) missing.push_back(help::usage_form(arg));
    }
    const std::vector<std::string> repeated = repeated_options(path);
    const bool required_error = dynamic_cast<const CLI::RequiredError*>(&error) != nullptr;
    if (required_error && !missing.empty()) {
        return "the following required arguments were not provided: " + joined(missing);
    }
    if (required_error && level.app->get_subcommands().empty() && level.command.subcommand_required) {
        return "'" + level.command.name + "' requires a subcommand but one was not provided";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !repeated.empty()) {
        return "the argument '" + repeated.front() + "' cannot be used multiple times";
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        if (auto message = conflict_message(level)) return *message;
    }
    return error.what();
}

ParseExit failure_exit(const CLI::ParseError& error, const Level& root, const std::vector<Arg>& globals,
                       const std::string& program, const std::vector<std::string>& tokens, std::size_t help_width) {
    const auto path = selected_path(root);
    const Level& deepest = *path.back();
    const std::string shown_path = path_text(program, path);
    if (const auto problem = value_joined_to_help_or_version(root, tokens)) {
        return error_exit(deepest.command, shown_path, *problem);
    }
    if (dynamic_cast<const CLI::CallForHelp*>(&error) != nullptr) {
        return {0, help::render(expanded::page(deepest.node, globals), shown_path, help_width), {}};
    }
    if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) {
        return {0, root.command.name + " " + root.command.version.value_or("") + "\n", {}};
    }
    // Before CLI11's own messages, which would take "-30" for a number out of range.
    if (const auto problem = word_problem(root, tokens)) {
        return error_exit(deepest.command, shown_path, *problem);
    }
    // CLI11 checks requirements before it complains about words nobody took; the words come first.
    if (const auto word = unexpected_word(root, tokens)) {
        return error_exit(deepest.command, shown_path, unexpected_argument_message(unmarked(*word)));
    }
    const bool wants_help = dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
                            deepest.command.help_when_empty && deepest.app->get_subcommands().empty() &&
                            got_no_argument(deepest, tokens);
    if (wants_help) {
        return {usage_status, {}, help::render(expanded::page(deepest.node, globals), shown_path, help_width)};
    }
    return error_exit(deepest.command, shown_path, failure_message(error, path));
}

Value value_of(const Arg& arg, const CLI::Option& option, const std::optional<std::string>& env) {
    if (option.count() > 0) {
        if (arg.action == Action::set_true) return {{"true"}, Source::line};
        if (arg.action == Action::count) {
            const auto count = std::min<std::size_t>(option.count(), std::numeric_limits<std::uint8_t>::max());
            return {{std::to_string(count)}, Source::line};
        }
        std::vector<std::string> texts;
        for (const auto& text : option.results()) texts.push_back(unmarked(text));
        return {texts, Source::line};
    }
    if (env) return {{*env}, Source::environment};
    if (arg.action == Action::set_true) return {{"false"}, Source::default_value};
    if (arg.action == Action::count) return {{"0"}, Source::default_value};
    if (arg.default_text) return {{*arg.default_text}, Source::default_value};
    return {};
}

using LevelValues = std::map<std::string, Value>;

LevelValues values_of(const Level& level) {
    LevelValues values;
    for (std::size_t i = 0; i < level.options.size(); ++i) {
        const Arg& arg = level.command.args[i];
        if (!is_builtin(arg)) values[arg.id] = value_of(arg, *level.options[i], level.env[i]);
    }
    return values;
}

// A global value given at several levels: the stronger source wins, between equals the deeper
// level; the winner is then seen at every level.
void carry_globals(std::vector<LevelValues>& levels, const Command& root) {
    for (const Arg& arg : root.args) {
        if (!arg.global) continue;
        Value winner;
        for (const auto& values : levels) {
            const auto found = values.find(arg.id);
            if (found != values.end() && found->second.source != Source::none &&
                found->second.source >= winner.source) {
                winner = found->second;
            }
        }
        for (auto& values : levels) values[arg.id] = winner;
    }
}

// Values from the environment bypass CLI11, so they are checked here.
std::optional<std::string> environment_error(const std::vector<LevelValues>& levels,
                                             const std::vector<const Level*>& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        for (const Arg& arg : path[i]->command.args) {
            const auto found = levels[i].find(arg.id);
            if (!arg.env || found == levels[i].end() || found->second.source != Source::environment) continue;
            const std::string problem = check_value(arg, found->second.texts.front());
            if (!problem.empty()) {
                return "invalid value '" + found->second.texts.front() + "' for '" + help::usage_form(arg) +
                       "' (from " + *arg.env + "): " + problem;
            }
        }
    }
    return std::nullopt;
}

Matches to_matches(const std::vector<LevelValues>& levels, const std::vector<const Level*>& path) {
    std::shared_ptr<Matches> below;
    for (std::size_t i = path.size(); i-- > 0;) {
        auto matches = std::make_shared<Matches>();
        for (const auto& [id, value] : levels[i]) {
            if (value.source != Source::none) matches->values[id] = value.texts;
        }
        if (below) matches->subcommand = std::make_pair(path[i + 1]->command.name, below);
        below = matches;
    }
    return *below;
}

// `qlt help issue create`: the help of the command named after `help`, on standard output.
std::optional<ParseExit> help_command_exit(const std::vector<const Level*>& path, const std::vector<Arg>& globals,
                                           const std::string& program, std::size_t help_width) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!expanded::is_help_command(path[i]->command)) continue;
        expanded::Node target = path[i - 1]->node;
        std::string shown = path_text(program, {path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i)});
        for (std::size_t j = i + 1; j < path.size(); ++j) {
            const Command names = expanded::level(target, globals);
            const Command* named = names.find_subcommand(path[j]->command.name);
            const auto at = static_cast<std::size_t>(named - names.subcommands.data());
            target = expanded::resolved(expanded::children(target)[at]);
            shown += " " + named->name;
        }
        return ParseExit{0, help::render(expanded::page(target, globals), shown, help_width), {}};
    }
    return std::nullopt;
}

// Words CLI11 would not keep as typed: "++" ends a sub-command's words and is dropped, and a
// list's word in brackets is split at its commas ("[WIP]" gives "WIP", "[a,b]" two words).
bool changed_by_cli11(const std::string& token) {
    return token == "++" || (token.size() > 1 && token.front() == '[' && token.back() == ']');
}

// The words of the line with those that can only be positional words or values marked: "--"
// becomes the marker on every later word.
std::vector<std::string> marked_words(const std::vector<std::string>& argv) {
    std::vector<std::string> tokens;
    bool options_ended = false;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& token = argv[i];
        if (options_ended || is_marked(token) || changed_by_cli11(token)) {
            tokens.push_back(positional_marker + token);
        } else if (token == "--") {
            options_ended = true;
        } else {
            tokens.push_back(token);
        }
    }
    return tokens;
}

// The words CLI11 sees: an option joined to its value is parted from it (CLI11 would take the
// word after "--name=" as the value instead). Where a cluster of short letters parts depends on
// which of its letters take a value at its level.
std::vector<std::string> with_joined_values_parted(const Level& root, const std::vector<std::string>& words) {
    std::vector<std::string> tokens;
    std::size_t copied = 0;
    for (const OptionWord& word : option_words(root, words)) {
        tokens.insert(tokens.end(), words.begin() + static_cast<std::ptrdiff_t>(copied),
                      words.begin() + static_cast<std::ptrdiff_t>(word.at));
        const std::string& text = words[word.at];
        if (const auto sign = joined_value_sign(word.level->command, text)) {
            tokens.push_back(text.substr(0, *sign));
            tokens.push_back(joined_marker + text.substr(*sign + 1));
        } else {
            tokens.push_back(text);
        }
        copied = word.at + 1;
    }
    tokens.insert(tokens.end(), words.begin() + static_cast<std::ptrdiff_t>(copied), words.end());
    return tokens;
}

// A word that is not UTF-8 would reach the tracker as it is.
std::optional<std::string> invalid_utf8_word(const std::vector<std::string>& argv) {
    const auto invalid = std::find_if(argv.begin() + (argv.empty() ? 0 : 1), argv.end(),
                                      [](const std::string& word) { return !quillet_client::text::is_valid_utf8(word); });
    return invalid == argv.end() ? std::nullopt : std::optional<std::string>(*invalid);
}

}  // namespace

std::variant<Matches, ParseExit> parse(const Command& tree, const std::vector<std::string>& argv,
                                       std::size_t help_width) {
    const std::vector<Arg> globals = expanded::globals(tree);
    CLI::App app(tree.about, tree.name);
    const std::vector<std::string> words = marked_words(argv);
    const auto root = build_level(app, expanded::root(tree), globals, words);
    const std::vector<std::string> tokens = with_joined_values_parted(*root, words);
    const std::string program = program_name(argv);

    std::vector<std::string> reversed(tokens.rbegin(), tokens.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return failure_exit(error, *root, globals, program, tokens, help_width);
    }

    const auto path = selected_path(*root);
    if (const auto problem = word_problem(*root, tokens)) {
        return error_exit(path.back()->command, path_text(program, path), *problem);
    }
    if (invalid_utf8_word(argv)) {
        return error_exit(path.back()->command, path_text(program, path), "invalid UTF-8 was detected");
    }
    if (auto exit = help_command_exit(path, globals, program, help_width)) return *exit;
    std::vector<LevelValues> levels;
    for (const Level* level : path) levels.push_back(values_of(*level));
    carry_globals(levels, tree);
    if (const auto problem = environment_error(levels, path)) {
        return error_exit(path.back()->command, path_text(program, path), *problem);
    }
    return to_matches(levels, path);
}

ParseExit usage_error(const Command& tree, const std::vector<std::string>& argv, const std::string& message) {
    return error_exit(expanded::level(expanded::root(tree), expanded::globals(tree)), program_name(argv), message);
}

}  // namespace qlt::cli::parser
