/*
 * Checks the completion scripts qlt generates by loading each into a real bash, fish, zsh or
 * elvish and completing sample lines; the PowerShell script and the hidden-option check only
 * search the script text. The script helper saves `qlt completions <shell>` output under the
 * temporary home, and shell runs an interpreter with that home's environment. lines_of splits
 * candidate output into lines, and first_fields drops fish's descriptions before comparing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

// Splits on newline only; a trailing newline adds no empty line, and an unterminated last line is
// still kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The first tab-separated field of each line (fish prints "candidate<TAB>description").
std::vector<std::string> first_fields(const std::string& text) {
    std::vector<std::string> fields;
    // When a line has no tab, find returns npos and substr keeps the whole line.
    for (const auto& line : lines_of(text)) fields.push_back(line.substr(0, line.find('\t')));
    return fields;
}

class CompletionsTest : public ::testing::Test {
protected:
    // Writes `qlt completions <shell>` to `file` under the temporary home and returns its path.
    std::string script(const std::string& shell, const std::string& file) const {
        RunOptions options;
        options.env = home.env();
        const RunResult result = run_qlt({"completions", shell}, options);
        // EXPECT is used here because ASSERT needs a function returning void; a failure is still
        // recorded.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const auto path = home.root() / file;
        std::ofstream(path) << result.out;
        return path.string();
    }

    [[nodiscard]] RunResult shell(const std::string& program, const std::vector<std::string>& args) const {
        RunOptions options;
        options.env = home.env();
        return run_program(program, args, options);
    }

    TempHome home;
};

TEST_F(CompletionsTest, BashCompletesCommandsOptionsAndChoices) {
    const std::string path = script("bash", "qlt.bash");
    // Completes the last word of the given line, as bash does on TAB, and prints the candidates.
    const std::string driver = "source '" + path + "'\n" +
                               "complete_line() {\n"
                               "  COMP_WORDS=(\"$@\"); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); COMPREPLY=()\n"
                               "  _qlt qlt \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                               "  printf '%s\\n' \"${COMPREPLY[@]}\"; echo ---\n"
                               "}\n"
                               "complete_line qlt iss\n"
                               "complete_line qlt list --js\n"
                               "complete_line qlt list --group-by ''\n"
                               "complete_line qlt issue gantt --minutes\n"
                               "complete_line qlt -v issue create --sum\n"
                               "complete_line qlt issue attachment ''\n"
                               "complete_line qlt issue link ''\n"
                               "complete_line qlt project vcs update P 1 --enabled ''\n";
    // --norc and --noprofile keep user startup files from adding completions or changing the
    // output.
    const RunResult result = shell("bash", {"--norc", "--noprofile", "-c", driver});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = lines_of(result.out);
    // Starts with one group so the first answer has a slot, and each --- opens the next; the final
    // --- leaves an empty ninth group, which is why at least 8 are required.
    std::vector<std::vector<std::string>> answers(1);
    for (const auto& line : lines) {
        if (line == "---") {
            answers.emplace_back();
        } else {
            answers.back().push_back(line);
        }
    }
    ASSERT_GE(answers.size(), 8u);
    EXPECT_THAT(answers[0], ElementsAre("issue"));
    EXPECT_THAT(answers[1], ElementsAre("--json"));
    // project precedes none, so the candidates are not sorted alphabetically.
    EXPECT_THAT(answers[2], ElementsAre("project", "none"));
    EXPECT_THAT(answers[3], ElementsAre("--minutes-per-day"));
    EXPECT_THAT(answers[4], ElementsAre("--summary"));
    // Subcommands and options of `issue attachment` are offered together; IsSupersetOf tolerates
    // any extra candidates.
    EXPECT_THAT(answers[5], IsSupersetOf({"list", "add", "get", "remove", "help", "--dry-run", "--help"}));
    EXPECT_THAT(answers[6], IsSupersetOf({"--type", "--json", "--dry-run"}));
    EXPECT_THAT(answers[7], ElementsAre("true", "false"));
}

TEST_F(CompletionsTest, FishCompletesCommandsOptionsAndChoices) {
    const std::string path = script("fish", "qlt.fish");
    // Each line runs in a new fish that sources the script and lists completions with complete -C.
    auto complete = [&](const std::string& line) {
        const RunResult result =
            shell("fish", {"--no-config", "-c", "source '" + path + "'; complete -C '" + line + "'"});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    // Fish prints each candidate with its description after a tab, so this one compares whole
    // lines.
    EXPECT_THAT(lines_of(complete("qlt iss")), ElementsAre("issue\tInspect and modify issues"));
    EXPECT_THAT(first_fields(complete("qlt list --js")), ElementsAre("--json"));
    EXPECT_THAT(first_fields(complete("qlt list --group-by ")), IsSupersetOf({"project", "none"}));
    EXPECT_THAT(first_fields(complete("qlt completions ")), IsSupersetOf({"bash", "elvish", "fish", "powershell", "zsh"}));
    // `list` below a group is that group's own sub-command, not the top-level one.
    EXPECT_THAT(first_fields(complete("qlt issue attachment list --")), Contains("--json"));
    EXPECT_THAT(first_fields(complete("qlt issue attachment list --")), ::testing::Not(Contains("--group-by")));
}

// zsh completes only in its line editor, so an interactive zsh runs under zpty; a compadd
// wrapper prints each candidate between markers, and a command after each line marks its end.
// One shell serves every line: compinit is the slow part.
TEST_F(CompletionsTest, ZshCompletesCommandsOptionsAndChoices) {
    // The file is named _qlt because compinit autoloads completion functions from fpath files
    // whose names start with an underscore.
    const std::string path = script("zsh", "_qlt");
    // The compadd wrapper passes calls using -O, -A or -D straight to the builtin, since those
    // collect matches into arrays, and prints all other matches between << and >>. The markers are
    // written as RE""ADY and DO""NE so the echoed command never matches and zpty -r waits for the
    // printed word. Ctrl-U clears the typed line before each marker command.
    const std::string driver = R"ZSH(
zmodload zsh/zpty
complete_lines() {
  zpty z zsh -f -i
  zpty -w z "PS1='' PROMPT='' RPROMPT=''; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
  zpty -w z 'compadd () {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi
    typeset -a hits; builtin compadd -A hits "$@"; local ret=$?
    local h; for h in $hits; do print -r -- "<<$h>>"; done
    return $ret
  }'
  zpty -w z 'print -r -- RE""ADY'
  zpty -r z ignored '*READY*'
  shift
  local line out
  for line in "$@"; do
    zpty -w -n z "$line"$'\t'
    zpty -w -n z $'\C-u'
    zpty -w z 'print -r -- DO""NE'
    zpty -r z out '*DONE*'
    print -r -- "$out" | grep -o '<<[^>]*>>' | sort -u
    print -r -- ---
  done
  zpty -d z
}
)ZSH";
    // The script's directory is passed as the first argument and prepended to fpath inside the pty
    // shell.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const RunResult result = shell(
        "zsh", {"-f", "-c", driver + "complete_lines '" + dir + "' 'qlt iss' 'qlt list --group-by ' 'qlt list --js'\n"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_FALSE(result.timed_out);
    // sort -u orders each answer, which puts none before project.
    EXPECT_EQ(result.out, "<<issue>>\n---\n<<none>>\n<<project>>\n---\n<<--json>>\n---\n");
}

TEST_F(CompletionsTest, ElvishScriptLoadsAndItsCompleterAnswers) {
    std::string text;
    {
        const std::string path = script("elvish", "qlt.elv");
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string hook = "set edit:completion:arg-completer[qlt] = ";
    const std::string candidate = "edit:complex-candidate $text &display=$text' '$desc";
    // The replace calls below search for these texts again, and replace would throw out_of_range
    // if find returned npos.
    ASSERT_NE(text.find(hook), std::string::npos);
    ASSERT_NE(text.find(candidate), std::string::npos);
    // The editor's namespace exists only in an interactive shell: bind the completer to a
    // variable and let candidates print their text.
    text.replace(text.find(hook), hook.size(), "var completer = ");
    // Each candidate then outputs only its text, so the joined line lists bare candidate words.
    text.replace(text.find(candidate), candidate.size(), "put $text");
    text += "echo (str:join ' ' [($completer qlt iss)])\n"
            "echo (str:join ' ' [($completer qlt list --group-by '')])\n"
            "echo (str:join ' ' [($completer qlt issue gantt '')])\n";
    const auto path = home.root() / "run.elv";
    std::ofstream(path) << text;
    const RunResult result = shell("elvish", {"-norc", path.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], AllOf(HasSubstr(" issue "), HasSubstr("--config"), HasSubstr(" version ")));
    EXPECT_EQ(lines[1], "project none");
    // The short and long forms of the query option appear side by side in the joined output.
    EXPECT_THAT(lines[2], AllOf(HasSubstr("--minutes-per-day"), HasSubstr("-q --query")));
}

TEST_F(CompletionsTest, PowershellScriptRegistersACompleterForEveryCommand) {
    const std::string path = script("powershell", "qlt.ps1");
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_THAT(text, HasSubstr("Register-ArgumentCompleter -Native -CommandName 'qlt' -ScriptBlock {"));
    EXPECT_THAT(text, HasSubstr("{$_ -in @('qlt;issue;timeline', 'qlt;issue;gantt')} {"));
    EXPECT_THAT(text, HasSubstr("[CompletionResult]::new('--group-by', '--group-by', [CompletionResultType]::ParameterName"));
    EXPECT_THAT(text, HasSubstr("[CompletionResult]::new('none', 'none', [CompletionResultType]::ParameterValue, "
                                "'Preserve the server''s response order; no grouping')"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("'--all'")));
}

TEST_F(CompletionsTest, HiddenArgumentsAreNotOffered) {
    const std::vector<std::pair<std::string, std::string>> shells = {
        {"bash", "--all"}, {"fish", " -l all "}, {"zsh", "--all"}, {"elvish", "--all"}};
    for (const auto& [name, hidden] : shells) {
        SCOPED_TRACE(name);
        std::ifstream in(script(name, "hidden." + name));
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_THAT(text, ::testing::Not(HasSubstr(hidden)));
        // A visible option must still appear, so an empty script cannot pass the negative check.
        EXPECT_THAT(text, HasSubstr("include-resolved"));
    }
}

}  // namespace
}  // namespace qlt::testing
