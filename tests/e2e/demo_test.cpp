#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "demo/demo_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

// 2026-05-04 10:00 UTC: the demo's data set is laid out around this day.
constexpr std::int64_t demo_now = 1'777'888'800'000;
// Filled in for {today} in the session's command lines.
constexpr std::string_view demo_day = "2026-05-04";

// Replaces every occurrence of placeholder in text. The search resumes after the inserted value,
// so a value that contains the placeholder is not expanded again: replaced("a{x}b{x}", "{x}", "1")
// gives "a1b1".
std::string replaced(std::string text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// Reads the whole file into one string.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The session scripts/demo runs, its shell lines run in one working directory in order, with
// `qlt` the built qlt on the demo's configuration.
class DemoSession : public ::testing::Test {
protected:
    // The tracker's clock is pinned at demo_now, so the dates and times the demo prints match the
    // recorded session.
    DemoSession() : tracker(0, [] { return demo_now; }) {
        std::filesystem::create_directories(work());
        // The configuration names this tracker's own address and the demo token, both quoted in
        // the YAML.
        std::ofstream(config()) << "url: \"" << tracker.url() << "\"\ntoken: \"" << DemoTracker::token << "\"\n";
    }

    [[nodiscard]] std::filesystem::path work() const { return home.root() / "work"; }
    [[nodiscard]] std::filesystem::path config() const { return home.root() / "demo.yml"; }

    // Each shell line as the session runs it, with its output and, when it fails, its status and errors.
    [[nodiscard]] std::string run(const std::string& line) const {
        RunOptions options;
        options.env = home.env();
        // NO_COLOR and TZ=UTC keep colour codes and local time zones out of the output, so it is
        // the same on every machine.
        options.env["NO_COLOR"] = "1";
        options.env["TZ"] = "UTC";
        options.env["QLT"] = QLT_BINARY;
        options.env["QLT_CONFIG_FILE"] = config().string();
        options.working_directory = work();
        const RunResult result =
            run_program("bash", {"-c", "qlt() { \"$QLT\" --config \"$QLT_CONFIG_FILE\" \"$@\"; }\n" + line}, options);
        std::string shown = result.out;
        // Status and standard error are appended only when a command fails or writes to stderr, so
        // the recorded session shows them just for those commands.
        if (result.status != 0 || !result.err.empty()) {
            shown += "[status " + std::to_string(result.status) + "]\n" + result.err;
        }
        return shown;
    }

    TempHome home;
    DemoTracker tracker;
};

struct Step {
    std::string line;      // the shell line
    std::string expected;  // its standard output
};

// "$ " lines, each followed by its output and, before the next, a blank line.
std::vector<Step> read_session(const std::string& text) {
    // Each block is a command line with the output lines that follow it; lines before the first "$
    // " belong to no block and are dropped.
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("$ ")) {
            // The blank line that separates a block from the next command is not part of its
            // output: "$ a\nx\n\n$ b\ny\n" gives the steps {"a", "x\n"} and {"b", "y\n"}.
            if (!blocks.empty() && !blocks.back().second.empty() && blocks.back().second.back().empty()) {
                blocks.back().second.pop_back();
            }
            blocks.push_back({line.substr(2), {}});
        } else if (!blocks.empty()) {
            blocks.back().second.push_back(line);
        }
    }
    std::vector<Step> steps;
    for (const auto& [line, output] : blocks) {
        std::string expected;
        // Every output line, the last included, ends with a newline.
        for (const auto& each : output) expected += each + "\n";
        steps.push_back({line, expected});
    }
    return steps;
}

TEST_F(DemoSession, EveryCommandOfTheDemoGivesTheOutputItShows) {
    // The version and the completion script come from the binary itself, so the session stays
    // right when they change.
    const std::string version = run_qlt({"version"}).out;
    const std::string bash_completion = run_qlt({"completions", "bash"}).out;
    ASSERT_FALSE(version.empty());
    ASSERT_FALSE(bash_completion.empty());
    // Placeholders of the session's outputs: these change from run to run, or with the grammar.
    const std::vector<std::pair<std::string_view, std::string>> run_values = {
        {"{version}\n", version},
        {"{url}", tracker.url()},
        {"{config}", config().string()},
        {"{bash completion lines}", std::to_string(std::ranges::count(bash_completion, '\n'))},
    };
    // The session file is read from the source tree.
    const auto steps = read_session(read_text(std::string(QLT_SOURCE_DIR) + "/tests/support/demo/session.txt"));
    // A floor on the number of steps, so an unreadable or truncated session file fails the test
    // instead of passing with nothing checked.
    ASSERT_GE(steps.size(), 20U);

    for (const auto& step : steps) {
        // {today} is filled into command lines only, and the run values only into expected output.
        const std::string line = replaced(step.line, "{today}", demo_day);
        std::string expected = step.expected;
        // The version placeholder is matched together with its newline and replaced by the version
        // command's whole output.
        for (const auto& [placeholder, value] : run_values) expected = replaced(std::move(expected), placeholder, value);
        // The streamed line names the failing step in the test log.
        EXPECT_EQ(run(line), expected) << "$ " << line;
    }
}

// One request over a fresh connection; the status and the body of the reply.
std::pair<int, std::string> send_request(const std::string& url, const std::string& method, const std::string& target,
                                         const std::string& body, bool with_token = true) {
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket or connect throws, which ends the test with that message.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot reach the demo tracker");
    }
    // Connection: close makes the tracker end the connection after its reply, and that is what
    // ends the receive loop below.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    // With with_token false no Authorization header is sent, as the final 401 check needs.
    if (with_token) request += "Authorization: Bearer " + std::string(DemoTracker::token) + "\r\n";
    if (!body.empty()) request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // send may take only part of the request, so it loops until all of it is sent; MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char buffer[4096];
    // Reads until the peer closes (0) or an error (-1).
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const auto head_end = reply.find("\r\n\r\n");
    // The status is the three characters after the status line's first space ("HTTP/1.1 400 Bad
    // Request" gives 400). The body is everything after the blank line, or empty when none
    // arrived.
    return {std::stoi(reply.substr(reply.find(' ') + 1, 3)), head_end == std::string::npos ? "" : reply.substr(head_end + 4)};
}

// One request with the status and body it must get back.
struct Exchange {
    std::string method;
    std::string target;
    std::string body;
    int status;
    std::string reply;
};

// In order, on one tracker: each exchange sees the changes of the ones before.
TEST(DemoTrackerRequests, AnswerInTheTrackersShapesAndRefuseWhatItDoesNotKnowWithA400) {
    // With the clock fixed at demo_now, the first article write below reports exactly that time as
    // `updated`.
    const DemoTracker tracker(0, [] { return demo_now; });
    // Every 400 body begins with this; an exchange with an empty expected reply checks only this
    // prefix.
    const std::string error_head = R"({"error":"bad_request","error_description":)";
    const std::vector<Exchange> exchanges = {
        // projection, query and paging
        {"GET", "/api/issues?fields=idReadable,summary&query=project:%20OPS&$top=2&$skip=1", "", 200,
         R"([{"idReadable":"OPS-2","summary":"Move the backups to the new disk","$type":"Issue"},)"
         R"({"idReadable":"OPS-3","summary":"Alert when the disk is nearly full","$type":"Issue"}])"},
        // the board carries the current sprint; sprints have no such flag
        {"GET", "/api/agiles?fields=name,currentSprint(name)", "", 200,
         R"([{"name":"Demo Board","currentSprint":{"name":"Sprint 2","$type":"Sprint"},"$type":"Agile"},)"
         R"({"name":"Ops Kanban","currentSprint":{"name":"Ongoing","$type":"Sprint"},"$type":"Agile"}])"},
        {"GET", "/api/agiles/108-1/sprints?fields=name,isCurrent&$top=1", "", 200,
         R"([{"name":"Sprint 1","$type":"Sprint"}])"},
        // an issue's sprint names its board, and so the board's current sprint
        {"GET", "/api/issues/DEMO-2/sprints?fields=name,agile(name,currentSprint(name))", "", 200,
         R"([{"name":"Sprint 2","agile":{"name":"Demo Board","currentSprint":{"name":"Sprint 2","$type":"Sprint"},)"
         R"("$type":"Agile"},"$type":"Sprint"}])"},
        // a command is applied whole or not at all
        {"POST", "/api/commands", R"({"query":"tag later frobnicate","issues":[{"idReadable":"DEMO-3"}]})", 400,
         error_head + R"("Unknown command: frobnicate"})"},
        {"GET", "/api/issues/DEMO-3?fields=tags(name)", "", 200, R"({"tags":[],"$type":"Issue"})"},
        {"POST", "/api/commands", R"({"query":"tag later state In Progress for sam","issues":[{"idReadable":"DEMO-3"}]})",
         200, R"({"$type":"CommandList"})"},
        {"GET", "/api/issues/DEMO-3?fields=tags(name),customFields(name,value(name,login))", "", 200,
         R"({"tags":[{"name":"later","$type":"Tag"}],"customFields":[)"
         R"({"name":"State","value":{"name":"In Progress","$type":"StateBundleElement"},"$type":"StateIssueCustomField"},)"
         R"({"name":"Priority","value":{"name":"Normal","$type":"EnumBundleElement"},"$type":"SingleEnumIssueCustomField"},)"
         R"({"name":"Type","value":{"name":"Feature","$type":"EnumBundleElement"},"$type":"SingleEnumIssueCustomField"},)"
         R"({"name":"Assignee","value":{"login":"sam","$type":"User"},"$type":"SingleUserIssueCustomField"},)"
         R"({"name":"Estimation","value":{"$type":"PeriodValue"},"$type":"PeriodIssueCustomField"},)"
         R"({"name":"Spent time","value":null,"$type":"PeriodIssueCustomField"},)"
         R"({"name":"Start date","value":1777939200000,"$type":"DateIssueCustomField"},)"
         R"({"name":"Due date","value":1778198400000,"$type":"DateIssueCustomField"}],"$type":"Issue"})"},
        // unknown fields, values, routes and bodies
        {"POST", "/api/issues/DEMO-1?fields=idReadable",
         R"({"customFields":[{"name":"Severity","$type":"SingleEnumIssueCustomField","value":{"name":"High"}}]})", 400,
         error_head + R"("Unknown custom field: Severity"})"},
        {"POST", "/api/issues/DEMO-1?fields=idReadable",
         R"({"customFields":[{"name":"State","$type":"StateIssueCustomField","value":{"name":"Sleeping"}}]})", 400,
         error_head + R"("Unknown value for State: Sleeping"})"},
        {"GET", "/api/nothing/here", "", 400, error_head + R"("Unknown request: GET /api/nothing/here"})"},
        {"POST", "/api/issues/DEMO-1", "{not json", 400, ""},
        {"POST", "/api/commands", R"({"query":5,"issues":[{"idReadable":"DEMO-1"}]})", 400, ""},
        {"GET", "/api/issues?fields=id&query=" + std::string(5000, 'x'), "", 400, ""},
        {"GET", "/api/issues/NOPE-1?fields=id", "", 404, R"({"error":"Not Found","error_description":"Issue NOPE-1 not found"})"},
        // an article's `updated` moves on with every write, even under a fixed clock
        {"POST", "/api/articles/DEMO-A-1?fields=updated", R"({"content":"one"})", 200,
         R"({"updated":1777888800000,"$type":"Article"})"},
        {"POST", "/api/articles/DEMO-A-1?fields=updated", R"({"content":"two"})", 200,
         R"({"updated":1777888800001,"$type":"Article"})"},
    };
    for (const auto& exchange : exchanges) {
        // Tags every failure with the request that caused it.
        SCOPED_TRACE(exchange.method + " " + exchange.target + " " + exchange.body);
        const auto [status, reply] = send_request(tracker.url(), exchange.method, exchange.target, exchange.body);
        EXPECT_EQ(status, exchange.status) << reply;
        if (!exchange.reply.empty()) {
            EXPECT_EQ(reply, exchange.reply);
        } else {
            EXPECT_EQ(reply.substr(0, error_head.size()), error_head);
        }
    }
    // Without a token the tracker answers 401.
    EXPECT_EQ(send_request(tracker.url(), "GET", "/api/users/me?fields=login", "", false).first, 401);
}

// Records the front end and the sub-command it was given, prints as apt does, and fails the
// sub-command named.
constexpr std::string_view apt_get_stand_in = R"(echo "${DEBIAN_FRONTEND:-none} $1" >>'{record}'
echo 'Reading package lists...'
echo 'debconf: falling back to frontend: Teletype' >&2
if [ "$1" = '{failing}' ]; then echo 'E: Unable to fetch some archives' >&2; exit 100; fi)";

// scripts/install-deps as a user with sudo, on stand-ins: a sudo that clears the environment as
// the real one does, a dpkg-query that finds nothing installed, and apt-get above.
class InstallDeps : public ::testing::Test {
protected:
    [[nodiscard]] RunResult install(std::string_view failing_step = "") const {
        // id reports a non-root user.
        stand_in("id", "echo 1000");
        stand_in("sudo", R"(exec env -i PATH="$PATH" "$@")");
        stand_in("dpkg-query", "exit 1");
        stand_in("apt-get", replaced(replaced(std::string(apt_get_stand_in), "{record}", record().string()),
                                     "{failing}", failing_step));
        RunOptions options;
        options.env["PATH"] = bin().string() + ":" + minimal_environment({}).at("PATH");
        return run_program(std::string(QLT_SOURCE_DIR) + "/scripts/install-deps", {}, options);
    }

    [[nodiscard]] std::string apt_get_calls() const { return read_text(record()); }

private:
    [[nodiscard]] std::filesystem::path bin() const { return home.root() / "bin"; }
    [[nodiscard]] std::filesystem::path record() const { return home.root() / "apt-get-calls"; }

    // Writes an sh script under bin() with the given body and makes it executable.
    void stand_in(const std::string& name, const std::string& body) const {
        std::filesystem::create_directories(bin());
        const auto path = bin() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }

    TempHome home;
};

TEST_F(InstallDeps, PrintsOneLineAStepAndKeepsAptNoninteractiveThroughSudo) {
    const RunResult result = install();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, ::testing::MatchesRegex("install-deps: updating the package lists\n"
                                                    "install-deps: installing [0-9]+ packages: [a-z][^\n]+\n"));
    // When every step succeeds, apt's own output is hidden and nothing reaches stderr.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(apt_get_calls(), "noninteractive update\nnoninteractive install\n");
}

TEST_F(InstallDeps, ShowsAptsOutputWhenAStepFailsAndStopsThere) {
    const RunResult failed = install("update");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "install-deps: updating the package lists\n");
    // On failure the captured apt output is replayed on stderr, ahead of the script's own failure
    // line.
    EXPECT_EQ(failed.err,
              "Reading package lists...\ndebconf: falling back to frontend: Teletype\n"
              "E: Unable to fetch some archives\ninstall-deps: updating the package lists failed\n");
    // install never runs once update has failed.
    EXPECT_EQ(apt_get_calls(), "noninteractive update\n");
}

}  // namespace
}  // namespace qlt::testing
