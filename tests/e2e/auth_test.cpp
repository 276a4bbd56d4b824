#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_tracker.hpp"
#include "home_run.hpp"
#include "process_runner.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* me_path = "/api/users/me";

// A loopback port that refuses connections: bound but never listening, and held for the
// object's life so no test running beside this one can start listening on it.
class ClosedPort {
public:
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(fd_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    [[nodiscard]] int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

class AuthTest : public ::testing::Test {
protected:
    RunResult qlt(const std::vector<std::string>& args, const Environment& extra = {}) const {
        return run_qlt_in(home, args, extra);
    }

    // Runs `auth login` with the token line typed on the terminal.
    RunResult login(std::vector<std::string> args, const std::string& typed, const Environment& extra = {}) const {
        RunOptions run = options_in(home, extra);
        run.terminal_width = 100;
        run.stdin_text = typed + "\n";
        args.insert(args.begin(), {"auth", "login"});
        return run_qlt(args, run);
    }

    // What login printed after its prompt (the terminal may echo the line break typed).
    static std::string after_prompt(const std::string& out) {
        const std::string prompt = "API token: ";
        EXPECT_THAT(out, StartsWith(prompt));
        std::string rest = out.substr(std::min(out.size(), prompt.size()));
        return rest.rfind('\n', 0) == 0 ? rest.substr(1) : rest;
    }

    void answer_me(const std::string& body) { tracker.answer("GET", me_path, Reply::json(body)); }

    TempHome home;
    StoreFiles files{home};
    FakeTracker tracker;
};

TEST_F(AuthTest, FirstLoginChecksTheTokenSavesItOwnerOnlyAndSetsTheDefault) {
    answer_me(R"({"login":"jane","fullName":"Jane Doe","id":"1-2"})");
    const RunResult result = login({"--base-url", "  " + tracker.url() + "//  ", "--instance", "dev"}, "  tok-123  ");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(after_prompt(result.out), "Authenticated as jane (Jane Doe) on " + tracker.url() +
                                            "\nSaved credentials to instance 'dev'\nSet default instance to 'dev'\n");

    const auto requests = tracker.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].target, "/api/users/me?fields=login,fullName");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");

    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), "url: " + tracker.url() + "\ntoken: tok-123\n");
    EXPECT_EQ(StoreFiles::read(files.pointer_file()), "default: dev\n");
    EXPECT_EQ(StoreFiles::mode(files.instance_file("dev")), 0600U);
    EXPECT_EQ(StoreFiles::mode(files.pointer_file()), 0600U);
    EXPECT_THAT(result.out + result.err, ::testing::Not(HasSubstr("tok-123")));
}

TEST_F(AuthTest, LaterLoginsKeepTheDefaultAndTheInstanceDefaults) {
    files.add_instance("prod", "url: old\ntoken: old\ndefault_sprint: S 1\nboard_name: Team\n");
    files.set_pointer("default: dev\n");
    tracker.answer("GET", me_path, [](const RecordedRequest&) { return Reply::json(R"({"login":"jane","fullName":""})"); });
    const RunResult result = login({"--base-url", tracker.url(), "-q", "--dry-run"}, "new-token",
                                   {{"QUILLET_INSTANCE", "prod"}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(after_prompt(result.out),
              "Authenticated as jane on " + tracker.url() + "\nSaved credentials to instance 'prod'\n");
    EXPECT_EQ(StoreFiles::read(files.instance_file("prod")),
              "url: " + tracker.url() + "\ntoken: new-token\ndefault_sprint: S 1\nboard_name: Team\n");
    EXPECT_EQ(StoreFiles::read(files.pointer_file()), "default: dev\n");
}

TEST_F(AuthTest, LoginWithAConfigFileWritesOnlyThatFile) {
    answer_me(R"({"login":"jane"})");
    const auto path = home.root() / "elsewhere" / "nested" / "qlt.yml";
    const RunResult result = login({"--base-url", tracker.url(), "--config", path.string()}, "tok");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(after_prompt(result.out),
              "Authenticated as jane on " + tracker.url() + "\nSaved credentials to " + path.string() + "\n");
    EXPECT_EQ(StoreFiles::read(path), "url: " + tracker.url() + "\ntoken: tok\n");
    EXPECT_EQ(StoreFiles::mode(path), 0600U);
    EXPECT_THAT(StoreFiles::names_in(files.store()), IsEmpty());
}

TEST_F(AuthTest, FailedChecksSaveNothing) {
    struct Case {
        std::string name;
        Reply reply;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"rejected", Reply::text(401, "no"), "Error: token rejected by " + tracker.url() + " (HTTP 401 Unauthorized); not saved\n"},
        {"forbidden", Reply::text(403, "no"), "Error: token rejected by " + tracker.url() + " (HTTP 403 Forbidden); not saved\n"},
        {"unexpected", Reply::text(500, "boom"),
         "Error: unexpected response from " + tracker.url() + " (HTTP 500 Internal Server Error): boom\n"},
        {"undecodable", Reply::json(R"({"fullName":"x"})"),
         "Error: parse " + tracker.url() + "/api/users/me?fields=login,fullName response\n"},
    };
    for (const auto& c : cases) {
        tracker.queue("GET", me_path, c.reply);
        const RunResult result = login({"--base-url", tracker.url(), "--instance", "dev"}, "s3cr3t-value");
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_THAT(result.err, StartsWith(c.message)) << c.name;
        EXPECT_THAT(result.out + result.err, ::testing::Not(HasSubstr("s3cr3t"))) << c.name;
    }
    EXPECT_THAT(StoreFiles::names_in(files.store()), IsEmpty());
}

TEST_F(AuthTest, UnreachableTrackerIsATransportFailure) {
    const ClosedPort closed;
    const std::string url = "http://127.0.0.1:" + std::to_string(closed.port());
    const RunResult result = login({"--base-url", url, "--instance", "dev"}, "tok");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, StartsWith("Error: GET " + url + "/api/users/me?fields=login,fullName\n\nCaused by:"));
    EXPECT_THAT(StoreFiles::names_in(files.store()), IsEmpty());
}

TEST_F(AuthTest, TheTokenComesOnlyFromTheTerminal) {
    answer_me(R"({"login":"jane"})");
    RunOptions piped = options_in(home);
    piped.stdin_text = "tok\n";
    const RunResult redirected = run_qlt({"auth", "login", "--base-url", tracker.url(), "--instance", "dev"}, piped);
    EXPECT_EQ(redirected.status, 1);
    EXPECT_THAT(redirected.err, StartsWith("Error: read token from stdin\n"));
    EXPECT_THAT(redirected.err, HasSubstr("there is no terminal to read the token from"));

    const RunResult blank = login({"--base-url", tracker.url(), "--instance", "dev"}, " \t ");
    EXPECT_EQ(blank.status, 1);
    EXPECT_EQ(blank.err, "Error: token is empty\n");
    EXPECT_THAT(tracker.requests(), IsEmpty());
}

TEST_F(AuthTest, ACheckAnsweredByAnotherOriginFailsAndSavesNothing) {
    FakeTracker other;
    other.answer("GET", me_path, Reply::json(R"({"login":"mallory"})"));
    tracker.answer("GET", me_path, Reply::redirect(other.url() + "/api/users/me?fields=login,fullName"));
    const RunResult result = login({"--base-url", tracker.url(), "--instance", "dev"}, "tok");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: the token check was answered by another origin, " + other.url() + "; not saved\n");
    const auto redirected = other.requests();
    ASSERT_EQ(redirected.size(), 1U);
    EXPECT_EQ(redirected[0].header("Authorization"), std::nullopt);
    EXPECT_THAT(StoreFiles::names_in(files.store()), IsEmpty());
}

TEST_F(AuthTest, ARedirectWithinTheTrackerStillLogsIn) {
    tracker.answer("GET", "/tracker/api/users/me", Reply::json(R"({"login":"jane"})"));
    tracker.answer("GET", me_path, Reply::redirect(tracker.url() + "/tracker/api/users/me?fields=login,fullName"));
    const RunResult result = login({"--base-url", tracker.url(), "--instance", "dev"}, "tok");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(after_prompt(result.out), StartsWith("Authenticated as jane on "));
}

TEST_F(AuthTest, APasswordInTheAddressIsNeverShownButIsSaved) {
    answer_me(R"({"login":"jane"})");
    const std::string with_password = "http://u:pw-secret@127.0.0.1:" + std::to_string(tracker.port());
    const std::string shown = "http://u:***@127.0.0.1:" + std::to_string(tracker.port());
    const RunResult result = login({"--base-url", with_password, "--instance", "dev"}, "tok");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(after_prompt(result.out), StartsWith("Authenticated as jane on " + shown + "\n"));
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), "url: " + with_password + "\ntoken: tok\n");
    EXPECT_THAT(qlt({"config", "show"}).out, StartsWith("YouTrack URL: " + shown + "\n"));

    tracker.answer("GET", "/api/agiles", Reply::text(404, "gone"));
    const RunResult failed = qlt({"board", "list"});
    EXPECT_THAT(failed.err, HasSubstr("HTTP 404 from " + shown + "/api/agiles"));
    EXPECT_THAT(failed.out + failed.err, ::testing::Not(HasSubstr("pw-secret")));
}

TEST_F(AuthTest, LoginNamesMustBeUsableAsFileNames) {
    answer_me(R"({"login":"jane"})");
    files.set_pointer("default: dev\n");  // even with a default the name is checked
    const RunResult bad = login({"--base-url", tracker.url(), "--instance", "../x"}, "tok");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Error: instance name '../x' cannot be used: it must not start with '.' or contain '/' or a NUL "
              "character\n");
    EXPECT_THAT(StoreFiles::names_in(home.config_home()), ElementsAre("quillet"));

    const RunResult ip = login({"--base-url", tracker.url()}, "tok");
    EXPECT_EQ(ip.status, 1);
    EXPECT_EQ(ip.err, "Error: could not derive instance name from --base-url; pass --instance <name> explicitly\n\n"
                      "Caused by:\n    cannot derive instance name from IP address 127.0.0.1; pass --instance <name>\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config.yml"));
}

TEST_F(AuthTest, ATokenWithAControlCharacterIsNeverSent) {
    answer_me(R"({"login":"jane"})");
    const RunResult result = login({"--base-url", tracker.url(), "--instance", "dev"}, "abc\x01Host: evil");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("control character"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("evil")));
    EXPECT_THAT(tracker.requests(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(files.store()));
}

TEST_F(AuthTest, LoginIntoAnUnreadableInstanceFileLeavesItAlone) {
    answer_me(R"({"login":"jane"})");
    files.add_instance("dev", "token: a\ntoken: b\n");
    const RunResult result = login({"--base-url", tracker.url(), "--instance", "dev"}, "tok");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, StartsWith("Error: parse " + files.instance_file("dev").string() + "\n"));
    EXPECT_EQ(StoreFiles::read(files.instance_file("dev")), "token: a\ntoken: b\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config-dev.yml"));
}

TEST_F(AuthTest, LogoutProtectsTheDefaultUnlessForced) {
    files.add_instance("dev", "url: d\n");
    files.add_instance("prod", "url: p\n");
    files.set_pointer("default: dev\n");

    const RunResult unforced = qlt({"auth", "logout"});
    EXPECT_EQ(unforced.err, "Error: 'dev' is the default instance; switch the default with `qlt auth use <other>` "
                            "first or pass `--force`\n");

    const RunResult dry = qlt({"--dry-run", "auth", "logout", "--force"});
    EXPECT_EQ(dry.out, "DRY-RUN: would delete " + files.instance_file("dev").string() +
                           " and clear the default pointer\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config-dev.yml", "config-prod.yml", "config.yml"));

    const RunResult other = qlt({"auth", "logout", "prod"});
    EXPECT_EQ(other.out, "Removed instance 'prod'.\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config-dev.yml", "config.yml"));

    const RunResult forced = qlt({"auth", "logout", "--force"});
    EXPECT_EQ(forced.out, "Removed instance 'dev'.\n(Was the default; no instance is currently default.)\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), IsEmpty());

    const RunResult none = qlt({"auth", "logout"});
    EXPECT_EQ(none.err, "Error: no instance name supplied and no default set; pass a name or run `qlt auth list`\n");
}

}  // namespace
}  // namespace qlt::testing
