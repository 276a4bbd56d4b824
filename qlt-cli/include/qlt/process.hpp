#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

// Running another program to completion and capturing what it printed.
namespace qlt::process {

struct Exited {
    int code;
};
struct Signalled {
    int signal;
};
struct TimedOut {};  // it was killed, with its process group, when the limit ran out
using Ending = std::variant<Exited, Signalled, TimedOut>;

struct Captured {
    std::string out;
    std::string err;
    Ending ending;
};

// Runs `program` (a path, not looked up) with `args`, standard input empty, the environment and
// working directory inherited, the signals qlt ignores (ignored_signals.hpp) at their defaults.
// Throws std::system_error when it cannot be started.
[[nodiscard]] Captured run_captured(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    std::chrono::milliseconds limit);

}  // namespace qlt::process
