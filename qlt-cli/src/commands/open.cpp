/*
 * Opens an issue's page. The configured base address and the issue id form the address, which is
 * optionally handed to the system opener through posix_spawnp and is always printed in its display
 * form.
 */
#include "commands/open.hpp"

#include <signal.h>
#include <spawn.h>

#include <ostream>

#include "commands/toolkit/context.hpp"
#include "qlt/ignored_signals.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/url.hpp"
#include "quillet_config/config.hpp"

// The current environment is passed on to the opener unchanged.
extern char** environ;

namespace qlt::commands::open {

namespace {

constexpr const char* browser_opener = "xdg-open";

[[noreturn]] void fail_to_start(const std::string& address, int error) {
    try {
        // The error code is thrown as an OS error and caught at once, so that rethrow_with_context
        // can add the display address to it.
        quillet_client::throw_os_error("", error);
    } catch (...) {
        quillet_client::rethrow_with_context("spawn start " + quillet_client::url::for_display(address));
    }
}

}  // namespace

std::string issue_address(std::string_view url, std::string_view issue_id) {
    // Trailing slashes are stripped: a base ending in "//" with id X-1 gives base/issue/X-1 with a
    // single slash.
    while (!url.empty() && url.back() == '/') {
        url.remove_suffix(1);
    }
    return std::string(url) + "/issue/" + std::string(issue_id);
}

void spawn_browser(const std::string& address) {
    std::string program = browser_opener;
    std::string argument = address;
    // argv needs writable char pointers, so the strings are local copies that outlive the spawn
    // call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener and the browser it starts should not inherit what qlt itself ignores.
    const sigset_t restored = signals_reported_as_errors();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigdefault(&attributes, &restored);
    // Without POSIX_SPAWN_SETSIGDEF, the signal set given above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    // The child is let go: it is never waited for, and its status is never looked at.
    const int error = ::posix_spawnp(&child, browser_opener, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        fail_to_start(address, error);
    }
}

void run(const cli::OpenArgs& args, const Context& context) {
    const auto [config, source] = quillet_config::Config::load_active(context.config_path, context.instance);
    if (config.url.empty()) {
        throw quillet_client::Error("url not set; run 'qlt auth login --base-url <url>'");
    }
    const std::string address = issue_address(config.url, args.issue_id);
    if (args.browser) {
        spawn_browser(address);
    }
    // The address is printed whether or not a browser was started.
    context.io.out() << quillet_client::url::for_display(address) << '\n';
}

}  // namespace qlt::commands::open
