/*
 * Generates a PowerShell argument completer for `program` as a single script string.
 * `powershell_script` walks every visible command with `for_each_command` and lets `case_body` add
 * one `switch` branch per command, keyed by its path joined with ';'. At completion time the
 * script rebuilds the same ';'-joined key from the bare words already typed, picks the matching
 * branch, and keeps only the results that start with the word under the cursor. Every literal
 * passes through `doubled_quote`, so quotes in names or help texts cannot end the PowerShell
 * strings early.
 */
#include "cli/completion/quote.hpp"
#include "cli/completion/shells.hpp"
#include "cli/completion/walk.hpp"

namespace qlt::cli::completion {

namespace {

// Builds one `[CompletionResult]` line with the same text for completion and list item. An empty
// help falls back to the text itself, because the tooltip then shows the bare name.
std::string result(const std::string& text, const char* kind, const std::string& help) {
    return "            [CompletionResult]::new(" + doubled_quote(text) + ", " + doubled_quote(text) +
           ", [CompletionResultType]::" + kind + ", " + doubled_quote(help.empty() ? text : help) + ")\n";
}

// The branch first offers the values of an option whose value set is closed, then option names,
// positional choices, and subcommands with their aliases.
std::string case_body(const Command& command, const Path& path) {
    std::string out;
    // Each `if` ends with `break`, which leaves the whole `switch`. After an option such as
    // `--state` (with `-s`), only that option's values are offered and the name list below is
    // never emitted.
    for (const Arg* arg : visible_options(command)) {
        const auto choices = value_choices(*arg);
        // Options with an open value, and plain flags, offer no values here.
        if (choices.empty()) continue;
        std::string flags = doubled_quote("--" + arg->long_name);
        if (arg->short_letter != 0) flags += ", " + doubled_quote(std::string("-") + arg->short_letter);
        out += "            if (@(" + flags + ") -contains $previous) {\n";
        // The extra four spaces nest the result lines inside the `if` block.
        for (const auto& value : choices) out += "    " + result(value.name, "ParameterValue", value.help);
        out += "                break\n            }\n";
    }
    for (const Arg* arg : visible_options(command)) {
        if (arg->short_letter != 0) out += result(std::string("-") + arg->short_letter, "ParameterName", arg->help);
        out += result("--" + arg->long_name, "ParameterName", arg->help);
    }
    for (const Arg* arg : visible_positionals(command)) {
        for (const auto& value : value_choices(*arg)) out += result(value.name, "ParameterValue", value.help);
    }
    for (const Command* sub : visible_subcommands(command)) {
        out += result(sub->name, "ParameterValue", sub->about);
        for (const auto& alias : sub->aliases) out += result(alias, "ParameterValue", sub->about);
    }
    // The labels have to match `$command` as the script builds it. For example, path {"qlt",
    // "issue"} becomes 'qlt;issue'.
    std::string labels = doubled_quote(joined(path, ";"));
    for (const auto& alias : command.aliases) {
        Path aliased = path;
        // Only the last segment is swapped for each alias, so 'qlt;issue;new' also selects the
        // branch of `create` when `new` is one of its aliases.
        aliased.back() = alias;
        labels += ", " + doubled_quote(joined(aliased, ";"));
    }
    return "        {$_ -in @(" + labels + ")} {\n" + out + "            break\n        }\n";
}

}  // namespace

std::string powershell_script(const Command& root, const std::string& program) {
    std::string cases;
    for_each_command(root, program,
                     [&](const Command& command, const Path& path) { cases += case_body(command, path); });
    // `$command` stops at the first element that is not a bare word, starts with '-', or equals
    // the word being completed. So "qlt issue cr" selects 'qlt;issue', while "qlt --x issue"
    // selects only 'qlt'. `$previous` is the last element that ends before the cursor, which the
    // value branches test.
    return "using namespace System.Management.Automation\n"
           "using namespace System.Management.Automation.Language\n"
           "\n"
           "Register-ArgumentCompleter -Native -CommandName " + doubled_quote(program) + " -ScriptBlock {\n"
           "    param($wordToComplete, $commandAst, $cursorPosition)\n"
           "\n"
           "    $commandElements = $commandAst.CommandElements\n"
           "    $command = @(\n"
           "        " + doubled_quote(program) + "\n"
           "        for ($i = 1; $i -lt $commandElements.Count; $i++) {\n"
           "            $element = $commandElements[$i]\n"
           "            if ($element -isnot [StringConstantExpressionAst] -or\n"
           "                $element.StringConstantType -ne [StringConstantType]::BareWord -or\n"
           "                $element.Value.StartsWith('-') -or\n"
           "                $element.Value -eq $wordToComplete) {\n"
           "                break\n"
           "            }\n"
           "            $element.Value\n"
           "        }) -join ';'\n"
           "    $previous = ''\n"
           "    $before = @($commandElements | Where-Object { $_.Extent.EndOffset -lt $cursorPosition })\n"
           "    if ($before.Count -gt 0) { $previous = $before[-1].ToString() }\n"
           "\n"
           "    $completions = @(switch ($command) {\n" +
           cases +
           "    })\n"
           "\n"
           "    $completions.Where{ $_.CompletionText -like \"$wordToComplete*\" } |\n"
           "        Sort-Object -Property ListItemText\n"
           "}\n";
}

}  // namespace qlt::cli::completion
