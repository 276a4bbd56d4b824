#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qlt::testing {

using Environment = std::map<std::string, std::string>;

struct RunOptions {
    // Added to `minimal_environment`; nothing else is inherited.
    Environment env;
    // Written to standard input, which is then closed (or sent end-of-file on a terminal).
    std::optional<std::string> stdin_text;
    // When set, standard input and output are a pseudo-terminal of this many columns that
    // is also the controlling terminal. Echo and newline translation are off, so the
    // captured output holds exactly what the program wrote. It is read until every process
    // holding the terminal has closed it.
    std::optional<unsigned short> terminal_width;
    std::optional<std::filesystem::path> working_directory;
    // The program is killed (with its process group) when it runs longer than this.
    std::chrono::milliseconds time_limit{std::chrono::seconds(20)};
};

struct RunResult {
    std::string out;
    std::string err;
    // The exit status, or 128 + the signal number when the program was killed.
    int status = -1;
    // The signal that ended the program, else 0.
    int signal = 0;
    bool timed_out = false;
    long peak_rss_kib = 0;  // the child's largest resident set, from its resource usage
};

// The whole environment of a run: PATH and the sanitizer settings of this process, with
// `extra` added or overriding.
[[nodiscard]] Environment minimal_environment(const Environment& extra);

// Runs `program` (looked up in PATH when it has no slash) and waits for it.
// Throws std::runtime_error when the program cannot be started.
[[nodiscard]] RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                                    const RunOptions& options = {});

// Runs the built qlt executable.
[[nodiscard]] RunResult run_qlt(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace qlt::testing
