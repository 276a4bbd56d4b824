#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "commands/toolkit/context_fwd.hpp"
#include "fake_tracker.hpp"
#include "quillet_config/config.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"

// The shared fixture of in-process command tests.
namespace qlt::testing {

// The two run flags for the life of the object; both are clear again afterwards.
class RunFlags {
public:
    RunFlags(bool quiet, bool dry_run);
    ~RunFlags();
    RunFlags(const RunFlags&) = delete;
    RunFlags& operator=(const RunFlags&) = delete;
};

struct Flags {
    bool quiet = false;
    bool dry_run = false;
};

// What one run printed; `error` is its "Error: ..." report, empty when it succeeded.
struct Output {
    std::string out;
    std::string err;
    std::string error;
    int status = 0;  // the exit status qlt would end with
};

// The "now" of every command test: 2025-03-14 12:00:00 UTC.
[[nodiscard]] std::chrono::system_clock::time_point fixed_now();

// Commands run in-process against a fake tracker, their clients skipping the pauses between
// GET retries. The temporary home's instance store holds
// one instance, "test" (the default), whose url is the tracker's; HOME and XDG_CONFIG_HOME
// name the home and QUILLET_CONFIG and QUILLET_INSTANCE are unset for the test, all put back
// after it.
class CommandTest : public ::testing::Test {
protected:
    static constexpr std::string_view token = "perm:command-test-token";

    CommandTest();
    ~CommandTest() override;

    // Parses the line (without the program name) and runs it as qlt does, with `input` as
    // standard input and the fixed clock.
    Output qlt(const std::vector<std::string>& args, const std::string& input = {}) const;

    // Runs one handler under the flags, its context over test I/O with `input` as standard
    // input, the fixed clock and no --config or --instance.
    Output run(const std::function<void(const commands::Context&)>& handler, Flags flags = {},
               const std::string& input = {}) const;

    // "METHOD target" of every request the tracker received, in order.
    [[nodiscard]] std::vector<std::string> targets() const;

    FakeTracker tracker;
    TempHome home;
    StoreFiles files{home};
    quillet_config::Config config;  // the "test" instance's configuration

private:
    std::map<std::string, std::optional<std::string>> saved_environment_;
};

}  // namespace qlt::testing
