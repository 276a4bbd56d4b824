/*
 * Runs qlt commands in-process for tests and captures what they print. CommandTest's constructor
 * points HOME and XDG_CONFIG_HOME at a temporary home and records each variable's previous value
 * so the destructor can put it back. It also writes a default "test" instance whose url is the
 * fake tracker's. qlt() parses argv as the real program does and dispatches it, while run() calls
 * one handler directly. Both install the run flags through RunFlags for the call, pass the fixed
 * clock and pause-free client options, and turn a thrown exception into an Output through capture.
 */
#include "fixture.hpp"

#include <cstdlib>
#include <exception>
#include <variant>

#include "commands/dispatch.hpp"
#include "commands/toolkit/context.hpp"
#include "qlt/cli/parse.hpp"
#include "qlt/error_report.hpp"
#include "qlt/io.hpp"
#include "qlt/runtime.hpp"

namespace qlt::testing {

namespace {

constexpr std::chrono::seconds fixed_epoch_seconds{1'741'953'600};  // 2025-03-14 12:00:00 UTC

// The client's pauses between GET retries are skipped; the client's own tests time them.
quillet_client::ClientOptions without_pauses() {
    quillet_client::ClientOptions options;
    options.pause = [](std::chrono::milliseconds) {};
    return options;
}

// Standard output is flushed only after the body returns, so buffered text reaches the capture. A
// thrown exception skips that flush and becomes the "Error: ..." report with status 1, and the
// test streams are read either way.
Output capture(TestIo& io, const std::function<void()>& body) {
    Output output;
    try {
        body();
        io.io().out().flush();
    } catch (const std::exception& error) {
        output.error = format_error_report(error);
        output.status = 1;
    }
    output.out = io.out();
    output.err = io.err();
    return output;
}

}  // namespace

RunFlags::RunFlags(bool quiet, bool dry_run) { runtime::install(quiet, dry_run); }
RunFlags::~RunFlags() { runtime::install(false, false); }

std::chrono::system_clock::time_point fixed_now() {
    return std::chrono::system_clock::time_point(fixed_epoch_seconds);
}

CommandTest::CommandTest() {
    const std::map<std::string, std::optional<std::string>> environment = {
        {"HOME", home.home().string()},
        {"XDG_CONFIG_HOME", home.config_home().string()},
        {"QUILLET_CONFIG", std::nullopt},
        {"QUILLET_INSTANCE", std::nullopt},
    };
    for (const auto& [name, value] : environment) {
        const char* old = std::getenv(name.c_str());
        // A variable that was absent before the test is saved as nullopt, so the destructor unsets
        // it rather than leaving the test's value behind.
        saved_environment_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    files.add_instance("test", "url: " + tracker.url() + "\ntoken: " + std::string(token) + "\n");
    files.set_pointer("default: test\n");
    config.url = tracker.url();
    config.token = quillet_client::SecretString(std::string(token));
}

CommandTest::~CommandTest() {
    for (const auto& [name, value] : saved_environment_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

Output CommandTest::qlt(const std::vector<std::string>& args, const std::string& input) const {
    std::vector<std::string> argv{"qlt"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto parsed = cli::try_parse(argv);
    // A parse that ends the program returns its own text and status without dispatching, so
    // Output.error stays empty.
    if (auto* exit = std::get_if<cli::ParseExit>(&parsed)) {
        return Output{exit->out, exit->err, {}, exit->status};
    }
    auto& line = std::get<cli::Cli>(parsed);
    TestIo io(input);
    const RunFlags flags(line.quiet, line.dry_run);
    return capture(io, [&] { commands::dispatch(std::move(line), io.io(), fixed_now, without_pauses()); });
}

Output CommandTest::run(const std::function<void(const commands::Context&)>& handler, Flags flags,
                        const std::string& input) const {
    TestIo io(input);
    const RunFlags run_flags(flags.quiet, flags.dry_run);
    const commands::Context context{io.io(), std::nullopt, std::nullopt, fixed_now, without_pauses()};
    return capture(io, [&] { handler(context); });
}

std::vector<std::string> CommandTest::targets() const {
    std::vector<std::string> out;
    for (const auto& request : tracker.requests()) {
        out.push_back(request.method + " " + request.target);
    }
    return out;
}

}  // namespace qlt::testing
