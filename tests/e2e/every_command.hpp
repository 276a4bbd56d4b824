#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fake_tracker.hpp"
#include "in_process.hpp"
#include "process_runner.hpp"
#include "qlt/cli/parse.hpp"
#include "temp_home.hpp"

namespace qlt::testing {

// The words after each leaf's path, with arguments the grammar accepts, by the leaf's path.
// "{url}" stands for the tracker's address. Files the lines name ("article.md", "attach.txt")
// are in the working directory that `CommandSweep` fills.
struct LeafArguments {
    std::vector<std::string> args;
    std::string stdin_text;  // answers a question or a prompt
};

inline const std::map<std::string, LeafArguments, std::less<>>& leaf_arguments() {
    static const std::map<std::string, LeafArguments, std::less<>> table = {
        {"auth login", {{"--base-url", "{url}"}, "perm:typed-token-7\n"}},
        {"auth list", {{}, ""}},
        {"auth use", {{"Other1"}, ""}},
        {"auth logout", {{"Other1"}, "y\n"}},
        {"auth verify", {{}, ""}},
        {"config set", {{"sprint", "S1"}, ""}},
        {"config view", {{}, ""}},
        {"config show", {{}, ""}},
        {"board list", {{}, ""}},
        {"sprint list", {{"--board", "B1"}, ""}},
        {"sprint current", {{"--board", "B1"}, ""}},
        {"sprint create", {{"--board", "B1", "--name", "S1"}, ""}},
        {"sprint update", {{"--board", "B1", "S1", "--name", "S2"}, ""}},
        {"list", {{}, ""}},
        {"search", {{"x1"}, ""}},
        {"open", {{"X-1"}, ""}},
        {"issue create", {{"--project", "P1", "--summary", "S1"}, ""}},
        {"issue update", {{"X-1", "--summary", "S2"}, ""}},
        {"issue delete", {{"X-1"}, "y\n"}},
        {"issue comment", {{"X-1", "hello"}, ""}},
        {"issue inspect", {{"X-1"}, ""}},
        {"issue history", {{"X-1"}, ""}},
        {"issue sprint show", {{"X-1"}, ""}},
        {"issue sprint set", {{"X-1", "--sprint", "S1", "--board", "B1"}, ""}},
        {"issue tag add", {{"X-1", "T1"}, ""}},
        {"issue tag remove", {{"X-1", "T1"}, ""}},
        {"issue link", {{"X-1", "X-2"}, ""}},
        {"issue unlink", {{"X-1", "X-2"}, ""}},
        {"issue attachment list", {{"X-1"}, ""}},
        {"issue attachment add", {{"X-1", "attach.txt"}, ""}},
        {"issue attachment get", {{"X-1", "N1"}, ""}},
        {"issue attachment remove", {{"X-1", "N1"}, "y\n"}},
        {"issue apply", {{"--command", "fixed", "X-1"}, ""}},
        {"issue get-field", {{"X-1", "Priority"}, ""}},
        {"issue set-field", {{"X-1", "Priority", "Major"}, ""}},
        {"issue set-state", {{"X-1", "Fixed"}, ""}},
        {"issue set-estimation", {{"X-1", "60"}, ""}},
        {"issue daily-sync", {{"X-1"}, ""}},
        {"issue timeline", {{"X-1"}, ""}},
        {"issue schedule", {{"X-1", "--start-date", "2024-01-01", "--due-date", "2024-01-31"}, ""}},
        {"work add", {{"X-1", "30", "did", "it"}, ""}},
        {"work check", {{}, ""}},
        {"work list", {{"X-1"}, ""}},
        {"work delete", {{"X-1", "W1"}, "y\n"}},
        {"user me", {{}, ""}},
        {"user list", {{}, ""}},
        {"user show", {{"u1"}, ""}},
        {"project list", {{}, ""}},
        {"project show", {{"P1"}, ""}},
        {"project states", {{"P1"}, ""}},
        {"project vcs list", {{"P1"}, ""}},
        {"project vcs show", {{"P1", "V1"}, ""}},
        {"project vcs add", {{"P1", "--server", "{url}", "--path", "o/r"}, ""}},
        {"project vcs update", {{"P1", "V1", "--enabled", "false"}, ""}},
        {"project vcs delete", {{"P1", "V1"}, ""}},
        {"article list", {{}, ""}},
        {"article inspect", {{"A-1"}, ""}},
        {"article pull", {{"A-1"}, ""}},
        {"article push", {{"article.md"}, ""}},
        {"article create", {{"article.md"}, ""}},
        {"article delete", {{"A-1"}, "y\n"}},
        {"version show", {{}, ""}},
        {"version check", {{}, ""}},
        {"version update", {{"--url", "{url}", "--force"}, ""}},
        {"completions", {{"bash"}, ""}},
    };
    return table;
}

// The paths of the command tree's leaves ("issue attachment get"), in the tree's order.
inline std::vector<std::string> leaf_paths() {
    std::vector<std::string> paths;
    const std::function<void(const cli::Command&, const std::string&)> walk = [&](const cli::Command& command,
                                                                                 const std::string& path) {
        if (command.subcommands.empty()) paths.push_back(path);
        for (const cli::Command& sub : command.subcommands) walk(sub, path + " " + sub.name);
    };
    for (const cli::Command& group : cli::command_tree().subcommands) walk(group, group.name);
    return paths;
}

// A line of every leaf of the command tree that has its arguments in `leaf_arguments`.
struct CommandLine {
    std::vector<std::string> args;
    std::string stdin_text;
};

inline const std::vector<CommandLine>& every_command() {
    static const std::vector<CommandLine> lines = [] {
        std::vector<CommandLine> made;
        for (const std::string& path : leaf_paths()) {
            const auto found = leaf_arguments().find(path);
            if (found == leaf_arguments().end()) continue;
            CommandLine line;
            for (auto at = path.begin(); at != path.end();) {
                const auto space = std::find(at, path.end(), ' ');
                line.args.emplace_back(at, space);
                at = space == path.end() ? space : space + 1;
            }
            line.args.insert(line.args.end(), found->second.args.begin(), found->second.args.end());
            line.stdin_text = found->second.stdin_text;
            made.push_back(std::move(line));
        }
        return made;
    }();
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

// Whether the line needs a process of its own: it reads standard input (a question's answer, a
// typed token) or replaces the running executable. The others run in-process, faster.
inline bool needs_own_process(const CommandLine& line) {
    return !line.stdin_text.empty() || command_name(line).starts_with("version update");
}

// The line run as its own process or in this one, by `needs_own_process`.
inline RunResult run_as_needed(const CommandLine& line, const std::vector<std::string>& args, const RunOptions& options) {
    return needs_own_process(line) ? run_qlt(args, options) : run_qlt_in_process(args, options);
}

// Runs one line of `every_command` against a fake tracker, from a working directory holding the
// files the lines name, with a configuration file naming the tracker, `token` and board B1; in
// this process unless the line needs its own.
class CommandSweep : public ::testing::TestWithParam<CommandLine> {
protected:
    static constexpr std::string_view token = "perm:leak-check.c2VjcmV0.Zz9Y";

    CommandSweep() {
        std::filesystem::create_directories(work_dir());
        std::ofstream(work_dir() / "article.md") << "---\nid: A-1\ntitle: T\n---\nbody\n";
        std::ofstream(work_dir() / "attach.txt") << "bytes\n";
    }

    [[nodiscard]] std::filesystem::path work_dir() const { return home.root() / "work"; }
    [[nodiscard]] std::filesystem::path config_file() const { return home.root() / "tracker.yml"; }

    // The line of this test with `extra` arguments; the configuration file is written afresh.
    [[nodiscard]] RunResult run(const std::vector<std::string>& extra, Environment env = {}) const {
        return run_as_needed(GetParam(), arguments(extra, tracker.url()), options(std::move(env)));
    }

    // The arguments of `run`, after writing its configuration file; "{url}" becomes `url`.
    [[nodiscard]] std::vector<std::string> arguments(const std::vector<std::string>& extra, std::string_view url) const {
        std::ofstream(config_file(), std::ios::trunc)
            << "url: \"" << tracker.url() << "\"\ntoken: \"" << token << "\"\nboard: B1\n";
        auto args = with_url(GetParam().args, url);
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.begin(), {"--config", config_file().string()});
        return args;
    }

    // The options of `run`: the home's environment with `env` added, the line's standard input.
    [[nodiscard]] RunOptions options(Environment env = {}) const {
        RunOptions options;
        options.env = home.env();
        options.env["NO_COLOR"] = "1";
        options.env.merge(env);
        options.stdin_text = GetParam().stdin_text;
        options.working_directory = work_dir();
        options.time_limit = std::chrono::seconds(30);
        return options;
    }

    TempHome home;
    FakeTracker tracker;
};

// Test names from the words of each line.
inline std::string sweep_test_name(const ::testing::TestParamInfo<CommandLine>& info) {
    std::string name;
    for (const char c : command_name(info.param)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace qlt::testing
