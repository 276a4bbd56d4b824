#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fake_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {

// A fake tracker, a temporary home and a --config file naming both; runs qlt against them,
// with unstyled log lines.
class TrackerSession : public ::testing::Test {
protected:
    static constexpr std::string_view token = "perm:e2e-token-0042";

    TrackerSession() { write_config(""); }

    // The config file holds url and token, plus `extra_yaml` lines.
    void write_config(std::string_view extra_yaml) const {
        std::ofstream(config_file()) << "url: \"" << tracker.url() << "\"\ntoken: \"" << token << "\"\n" << extra_yaml;
    }

    [[nodiscard]] std::filesystem::path config_file() const { return home.root() / "tracker.yml"; }

    [[nodiscard]] RunResult qlt(std::vector<std::string> args, Environment env = {}) const {
        args.insert(args.begin(), {"--config", config_file().string()});
        RunOptions options;
        options.env = home.env();
        options.env["NO_COLOR"] = "1";
        options.env.merge(env);
        return run_qlt(args, options);
    }

    // As qlt(), started by the shell after `setup` (redirections, ulimit, `echo $$`), for what
    // only a shell gives a process, such as a closed standard input. The shell execs qlt, so
    // its process id and its death are qlt's.
    [[nodiscard]] RunResult qlt_after(std::string_view setup, std::vector<std::string> args) const {
        args.insert(args.begin(), {"-c", std::string(setup) + "\nexec \"$0\" \"$@\"", QLT_BINARY, "--config",
                                   config_file().string()});
        RunOptions options;
        options.env = home.env();
        options.env["NO_COLOR"] = "1";
        return run_program("/bin/sh", args, options);
    }

    [[nodiscard]] std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& request : tracker.requests()) {
            out.push_back(request.method + " " + request.target);
        }
        return out;
    }

    TempHome home;
    FakeTracker tracker;
};

}  // namespace qlt::testing
