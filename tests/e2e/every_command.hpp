#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qlt::testing {

// One command line of every sub-command, with arguments the grammar accepts. "{url}" stands for
// the tracker's address. Files the lines name ("article.md", "attach.txt") are in the working
// directory that `prepare_working_directory` fills.
struct CommandLine {
    std::vector<std::string> args;
    std::string stdin_text;  // answers a question or a prompt
};

inline const std::vector<CommandLine>& every_command() {
    static const std::vector<CommandLine> lines = {
        {{"auth", "login", "--base-url", "{url}"}, "perm:typed-token-7\n"},
        {{"auth", "list"}, ""},
        {{"auth", "use", "Other1"}, ""},
        {{"auth", "logout", "Other1"}, "y\n"},
        {{"auth", "verify"}, ""},
        {{"config", "set", "sprint", "S1"}, ""},
        {{"config", "view"}, ""},
        {{"config", "show"}, ""},
        {{"board", "list"}, ""},
        {{"sprint", "list", "--board", "B1"}, ""},
        {{"sprint", "current", "--board", "B1"}, ""},
        {{"sprint", "create", "--board", "B1", "--name", "S1"}, ""},
        {{"sprint", "update", "--board", "B1", "S1", "--name", "S2"}, ""},
        {{"list"}, ""},
        {{"search", "x1"}, ""},
        {{"open", "X-1"}, ""},
        {{"issue", "create", "--project", "P1", "--summary", "S1"}, ""},
        {{"issue", "update", "X-1", "--summary", "S2"}, ""},
        {{"issue", "delete", "X-1"}, "y\n"},
        {{"issue", "comment", "X-1", "hello"}, ""},
        {{"issue", "inspect", "X-1"}, ""},
        {{"issue", "history", "X-1"}, ""},
        {{"issue", "sprint", "show", "X-1"}, ""},
        {{"issue", "sprint", "set", "X-1", "--sprint", "S1", "--board", "B1"}, ""},
        {{"issue", "tag", "add", "X-1", "T1"}, ""},
        {{"issue", "tag", "remove", "X-1", "T1"}, ""},
        {{"issue", "link", "X-1", "X-2"}, ""},
        {{"issue", "unlink", "X-1", "X-2"}, ""},
        {{"issue", "attachment", "list", "X-1"}, ""},
        {{"issue", "attachment", "add", "X-1", "attach.txt"}, ""},
        {{"issue", "attachment", "get", "X-1", "N1"}, ""},
        {{"issue", "attachment", "remove", "X-1", "N1"}, "y\n"},
        {{"issue", "apply", "--command", "fixed", "X-1"}, ""},
        {{"issue", "get-field", "X-1", "Priority"}, ""},
        {{"issue", "set-field", "X-1", "Priority", "Major"}, ""},
        {{"issue", "set-state", "X-1", "Fixed"}, ""},
        {{"issue", "set-estimation", "X-1", "60"}, ""},
        {{"issue", "daily-sync", "X-1"}, ""},
        {{"issue", "timeline", "X-1"}, ""},
        {{"issue", "schedule", "X-1", "--start-date", "2024-01-01", "--due-date", "2024-01-31"}, ""},
        {{"work", "add", "X-1", "30", "did", "it"}, ""},
        {{"work", "check"}, ""},
        {{"work", "list", "X-1"}, ""},
        {{"work", "delete", "X-1", "W1"}, "y\n"},
        {{"user", "me"}, ""},
        {{"user", "list"}, ""},
        {{"user", "show", "u1"}, ""},
        {{"project", "list"}, ""},
        {{"project", "show", "P1"}, ""},
        {{"project", "states", "P1"}, ""},
        {{"project", "vcs", "list", "P1"}, ""},
        {{"project", "vcs", "show", "P1", "V1"}, ""},
        {{"project", "vcs", "add", "P1", "--server", "{url}", "--path", "o/r"}, ""},
        {{"project", "vcs", "update", "P1", "V1", "--enabled", "false"}, ""},
        {{"project", "vcs", "delete", "P1", "V1"}, ""},
        {{"article", "list"}, ""},
        {{"article", "inspect", "A-1"}, ""},
        {{"article", "pull", "A-1"}, ""},
        {{"article", "push", "article.md"}, ""},
        {{"article", "create", "article.md"}, ""},
        {{"article", "delete", "A-1"}, "y\n"},
        {{"version", "show"}, ""},
        {{"version", "check"}, ""},
        {{"version", "update", "--url", "{url}", "--force"}, ""},
    };
    return lines;
}

// "{url}" replaced by `url`.
inline std::vector<std::string> with_url(std::vector<std::string> args, std::string_view url) {
    for (auto& arg : args) {
        if (arg == "{url}") arg = std::string(url);
    }
    return args;
}

inline void PrintTo(const CommandLine& line, std::ostream* out) {
    for (const auto& arg : line.args) *out << arg << ' ';
}

inline std::string command_name(const CommandLine& line) {
    std::string name;
    for (const auto& arg : line.args) {
        if (arg.starts_with("-")) break;
        name += (name.empty() ? "" : " ") + arg;
    }
    return name;
}

}  // namespace qlt::testing
