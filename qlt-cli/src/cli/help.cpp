/*
 * Turns a Command's grammar into text: usage builds the one-line synopsis, and render builds the
 * full help screen from the about text, that usage line and up to three two-column sections. Each
 * visible subcommand or argument becomes a Row through command_row or arg_row. render_section
 * lines up every row of a section on one text column. It hands the right-hand text to
 * append_wrapped, which does all the line wrapping. Only render, usage and usage_form are visible
 * outside; the rest is file-local.
 */
#include "cli/help.hpp"

#include "cli/expanded_tree.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/utf8.hpp"

namespace qlt::cli::help {

namespace {

// One line of a help section: left is the name column, right is the wrapped text beside it, and
// each of extra_lines is printed on a line of its own starting under the text column.
struct Row {
    std::string left;
    std::string right;
    std::vector<std::string> extra_lines;
};

std::string positional_form(const Arg& arg) {
    // One_or_more forces angle brackets even when required is not set. With value_name V, a
    // required one gives "<V>", an optional zero_or_more gives "[V]..." and one_or_more gives
    // "<V>...".
    const bool shown_required = arg.required || arg.occurs == Occurs::one_or_more;
    std::string form = shown_required ? "<" + arg.value_name + ">" : "[" + arg.value_name + "]";
    if (arg.occurs != Occurs::one) form += "...";
    return form;
}

std::string option_usage(const Arg& arg) {
    std::string form = "--" + arg.long_name;
    if (takes_value(arg)) form += " <" + arg.value_name + ">";
    return form;
}

std::string joined_names(const std::vector<PossibleValue>& values) {
    std::string text;
    // The separator goes only between names, so {a, b} gives "a, b" and an empty list gives an
    // empty string.
    for (const auto& value : values) text += (text.empty() ? "" : ", ") + value.name;
    return text;
}

bool has_value_help(const Arg& arg) {
    return std::any_of(arg.possible_values.begin(), arg.possible_values.end(),
                       [](const PossibleValue& value) { return !value.help.empty(); });
}

// "-s, --sprint <SPRINT>", "    --all", "<QUERY>..."
std::string left_column(const Arg& arg) {
    if (arg.positional) return positional_form(arg);
    // Four spaces match the width of "-s, ", so long names line up whether or not the option has a
    // short letter.
    std::string name = arg.short_letter != 0 ? std::string("-") + arg.short_letter + ", " : "    ";
    return name + option_usage(arg);
}

Row arg_row(const Arg& arg) {
    Row row{left_column(arg), arg.help, {}};
    // Notes are separated by a space from the help and from each other; with empty help the first
    // note starts the text with no leading space.
    auto append = [&](const std::string& note) { row.right += (row.right.empty() ? "" : " ") + note; };
    if (arg.default_text) append("[default: " + *arg.default_text + "]");
    if (arg.env) append("[env: " + *arg.env + "]");
    if (arg.type == ValueType::boolean && takes_value(arg)) append("[possible values: true, false]");
    // When any possible value has help, the names go to extra_lines instead of this bracketed
    // list, so they never appear twice.
    if (!arg.possible_values.empty() && !has_value_help(arg)) {
        append("[possible values: " + joined_names(arg.possible_values) + "]");
    }
    if (has_value_help(arg)) {
        row.extra_lines.push_back("Possible values:");
        for (const auto& value : arg.possible_values) {
            row.extra_lines.push_back("- " + value.name + (value.help.empty() ? "" : ": " + value.help));
        }
    }
    return row;
}

Row command_row(const Command& command) {
    Row row{command.name, command.about, {}};
    if (!command.aliases.empty()) {
        std::string aliases;
        for (const auto& alias : command.aliases) aliases += (aliases.empty() ? "" : ", ") + alias;
        // The leading space stays even when about is empty; append_wrapped drops the empty word it
        // produces.
        row.right += " [aliases: " + aliases + "]";
    }
    return row;
}

// The narrowest a wrapped text column gets, however far right it starts.
constexpr std::size_t narrowest_text = 20;

// Appends `text`, which starts at `column` of a line already begun, wrapped at spaces to
// `width` columns; continuation lines start at `indent`. A word wider than the room stays
// whole on a line of its own. Ends with a line break.
void append_wrapped(std::string& out, std::string_view text, std::size_t column, std::size_t indent,
                    std::size_t width) {
    // Keeps at least narrowest_text columns of room: width 80 with indent 70 gives a limit of 90.
    const std::size_t limit = std::max(width, indent + narrowest_text);
    bool line_has_words = false;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        // Runs of spaces yield empty words, which are dropped, so they collapse to single spaces
        // in the output.
        if (word.empty()) continue;
        const std::size_t word_width = presentation::utf8::width(word);
        // column + 1 counts the space that would come before the word.
        if (line_has_words && column + 1 + word_width > limit) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            line_has_words = false;
        }
        if (line_has_words) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word_width;
        line_has_words = true;
    }
    out += '\n';
}

void render_section(std::string& out, const std::string& title, const std::vector<Row>& rows, std::size_t width) {
    if (rows.empty()) return;
    std::size_t left_width = 0;
    // Widths here are byte sizes of left, not display widths.
    for (const Row& row : rows) left_width = std::max(left_width, row.left.size());
    // Two columns of indent plus two of gap: left widths 5 and 12 give text_column 16, and the
    // 5-wide row is padded with 9 spaces to reach it.
    const std::size_t text_column = left_width + 4;
    out += "\n" + title + ":\n";
    for (const Row& row : rows) {
        out += "  " + row.left;
        if (row.right.empty()) {
            out += '\n';
        } else {
            out += std::string(left_width - row.left.size() + 2, ' ');
            append_wrapped(out, row.right, text_column, text_column, width);
        }
        for (const auto& extra : row.extra_lines) {
            // A possible value's text continues under its own first word.
            const std::size_t hanging = extra.starts_with("- ") ? 2 : 0;
            out += std::string(text_column, ' ');
            append_wrapped(out, extra, text_column, text_column + hanging, width);
        }
    }
}

}  // namespace

std::string usage_form(const Arg& arg) { return arg.positional ? positional_form(arg) : option_usage(arg); }

std::string usage(const Command& command, const std::string& path) {
    std::string line = path;
    const bool optional_options = std::any_of(command.args.begin(), command.args.end(), [](const Arg& arg) {
        // Hidden is checked only for this test; the required options and positionals below are
        // listed whether hidden or not.
        return !arg.positional && !arg.required && !arg.hidden;
    });
    if (optional_options) line += " [OPTIONS]";
    // Order is fixed: [OPTIONS], then required options, then positionals in declaration order,
    // then the subcommand marker.
    for (const Arg& arg : command.args) {
        if (!arg.positional && arg.required) line += " " + option_usage(arg);
    }
    for (const Arg& arg : command.args) {
        if (arg.positional) line += " " + positional_form(arg);
    }
    if (!command.subcommands.empty()) line += command.subcommand_required ? " <COMMAND>" : " [COMMAND]";
    return line;
}

std::string render(const Command& command, const std::string& path, std::size_t width) {
    std::string out;
    if (!command.about.empty()) {
        append_wrapped(out, command.about, 0, 0, width);
        out += '\n';
    }
    const std::string usage_label = "Usage: ";
    out += usage_label;
    // Continuation lines of a long usage start under the text after the 7-column label.
    append_wrapped(out, usage(command, path), usage_label.size(), usage_label.size(), width);

    std::vector<Row> commands;
    for (const Command& sub : command.subcommands) {
        if (!sub.hidden) commands.push_back(command_row(sub));
    }
    std::vector<Row> positionals;
    std::vector<Row> options;
    for (const Arg& arg : command.args) {
        // Hidden subcommands and arguments get no row; render_section leaves out a section with no
        // rows entirely.
        if (arg.hidden) continue;
        (arg.positional ? positionals : options).push_back(arg_row(arg));
    }
    render_section(out, "Commands", commands, width);
    render_section(out, "Arguments", positionals, width);
    render_section(out, "Options", options, width);
    return out;
}

}  // namespace qlt::cli::help
