/*
 * Tests Client against FakeTracker, a local HTTP server that records each request and answers from
 * queued or standing replies. The fixture builds clients whose pause hook records each backoff
 * instead of sleeping, so the retry timing is checked without waiting. The tests cover which
 * failures are retried and how, the error kinds and messages, the headers sent, keeping the token
 * to the base origin across redirects and downloads, which redirects a write may follow, the time
 * and stall limits, connection reuse, the cap on error bodies, uploads, and the debug forms of
 * ClientError.
 */
#include "quillet_client/client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_tracker.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/json_record.hpp"

namespace quillet_client {
namespace {

using qlt::testing::FakeTracker;
using qlt::testing::RecordedRequest;
using qlt::testing::Reply;
using std::chrono::milliseconds;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view token = "perm:secret-token-1234";

class ClientTest : public testing::Test {
protected:
    // Every client gets the recording pause hook, so a retry test waits for nothing and reads the
    // delays from `pauses`.
    [[nodiscard]] Client client(std::string base_url, ClientOptions options = {}) {
        options.pause = [this](milliseconds pause) { pauses.push_back(pause); };
        return Client(std::move(base_url), SecretString(std::string(token)), std::move(options));
    }
    [[nodiscard]] Client client() { return client(tracker.url()); }

    FakeTracker tracker;
    std::vector<milliseconds> pauses;
};

// An error together with its message chain, outermost first.
struct Failure {
    ClientError error;
    std::vector<std::string> chain;  // messages of the thrown error and its causes
};

// Runs `call`, which must throw a ClientError.
template <class Call>
Failure failure_of(Call&& call) {
    try {
        call();
    } catch (const ClientError& error) {
        return {error, error_chain(error)};
    }
    // When nothing is thrown, the test is marked failed and a placeholder status error with status
    // 0 is returned, so the caller's checks still run.
    ADD_FAILURE() << "no ClientError thrown";
    return {ClientError::status_error(0, {}, {}), {}};
}

template <class Call>
ClientError client_error_of(Call&& call) {
    return failure_of(std::forward<Call>(call)).error;
}

// Gives its text a few bytes at a time, as a file would in pieces.
class TextSource : public http::BodySource {
public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    [[nodiscard]] std::uint64_t size() const override { return text_.size(); }
    // Gives at most 3 bytes per call, so the client must loop until read returns 0, which happens
    // once offset_ reaches the size.
    [[nodiscard]] std::size_t read(char* into, std::size_t capacity) override {
        const std::size_t given = std::min({capacity, std::size_t{3}, text_.size() - offset_});
        text_.copy(into, given, offset_);
        offset_ += given;
        return given;
    }

    // Lets the body be sent again from its start, as when an upload goes on to a second hop.
    void rewind() override { offset_ = 0; }

private:
    std::string text_;
    std::size_t offset_ = 0;
};

// A read gets three attempts; the pauses between them are 200 ms and then 800 ms, four times
// longer.
TEST_F(ClientTest, RetriedGetSucceedsOnTheThirdAttemptAfterTwoPauses) {
    tracker.queue("GET", "/api/agiles", Reply::text(503, "busy"));
    tracker.queue("GET", "/api/agiles", Reply::text(503, "busy"));
    tracker.queue("GET", "/api/agiles", Reply::json(R"([{"id":"1-0","name":"Team"}])"));

    const auto boards = client().get_json<nlohmann::ordered_json>("/api/agiles?fields=id,name");

    EXPECT_EQ(boards.dump(), R"([{"id":"1-0","name":"Team"}])");
    EXPECT_EQ(tracker.requests("GET", "/api/agiles").size(), 3U);
    EXPECT_THAT(pauses, ElementsAre(milliseconds(200), milliseconds(800)));
}

// No pause follows the last attempt, and the error carries the last reply's body, "third".
TEST_F(ClientTest, ThreeServerErrorsGiveTheLastReplyWithoutAThirdPause) {
    tracker.queue("GET", "/api/x", Reply::text(502, "first"));
    tracker.queue("GET", "/api/x", Reply::text(502, "second"));
    tracker.queue("GET", "/api/x", Reply::text(502, "third"));

    const ClientError error = client_error_of([&] { static_cast<void>(client().get_json<nlohmann::ordered_json>("/api/x")); });

    EXPECT_EQ(error.kind(), ClientError::Kind::status);
    EXPECT_EQ(std::string(error.what()), "HTTP 502 from " + tracker.url() + "/api/x: third");
    EXPECT_EQ(tracker.requests().size(), 3U);
    EXPECT_THAT(pauses, ElementsAre(milliseconds(200), milliseconds(800)));
}

TEST_F(ClientTest, ClientErrorsAreNotRetried) {
    // Each status gets a fresh tracker, so the request count of one does not mix with another. The
    // encoded query stays in the URL the error names.
    for (const int status : {400, 401, 404}) {
        FakeTracker fresh;
        fresh.answer("GET", "/api/issues", Reply::json(R"({"error":"nope"})", status));
        const std::string url = fresh.url() + "/api/issues?fields=idReadable&query=%23Unresolved";

        const ClientError error =
            client_error_of([&] { static_cast<void>(client(fresh.url()).get_json<nlohmann::ordered_json>(
                                      "/api/issues?fields=idReadable&query=%23Unresolved")); });

        EXPECT_EQ(std::string(error.what()), "HTTP " + std::to_string(status) + " from " + url + R"(: {"error":"nope"})");
        EXPECT_EQ(error.status(), status);
        EXPECT_EQ(fresh.requests().size(), 1U) << status;
    }
    EXPECT_TRUE(pauses.empty());
}

// Dropped connections use up attempts like 5xx replies, so the third reply, a 500, decides the
// error: a status error, not transport.
TEST_F(ClientTest, FailedConnectionsAreRetriedAndTheLastAttemptDecides) {
    tracker.queue("GET", "/api/x", Reply::dropped());
    tracker.queue("GET", "/api/x", Reply::dropped());
    tracker.queue("GET", "/api/x", Reply::text(500, ""));

    const ClientError error = client_error_of([&] { static_cast<void>(client().get_json<nlohmann::ordered_json>("/api/x")); });

    EXPECT_EQ(std::string(error.what()), "HTTP 500 from " + tracker.url() + "/api/x: ");
    EXPECT_EQ(tracker.requests().size(), 3U);
}

// Nothing listens on port 1, so the connection fails. The chain is the client's message and its
// cause, and the outer message ends with the cause. Two pauses mean all three attempts were made.
TEST_F(ClientTest, TransportFailuresNameTheUrlAndCarryTheCause) {
    Client unreachable = client("http://127.0.0.1:1");

    const auto [error, chain] =
        failure_of([&] { static_cast<void>(unreachable.get_json<nlohmann::ordered_json>("/api/users/me")); });

    EXPECT_EQ(error.kind(), ClientError::Kind::transport);
    EXPECT_THAT(std::string(error.what()), testing::StartsWith("transport error to http://127.0.0.1:1/api/users/me: "));
    ASSERT_EQ(chain.size(), 2U);
    EXPECT_THAT(chain[0], testing::EndsWith(chain[1]));
    EXPECT_THAT(chain[0], Not(HasSubstr(token)));
    EXPECT_EQ(pauses.size(), 2U);
}

// A 2xx body that is not JSON is a decode error and one that arrives cut short is a transport
// error. Neither is retried: two requests in all, and no pause.
TEST_F(ClientTest, SuccessBodiesThatDoNotDecodeOrArriveWholeAreNotRetried) {
    tracker.queue("GET", "/api/bad", Reply::json("not json"));
    Reply cut = Reply::json(R"([{"id":"1-0","name":"A long enough board name"}])");
    cut.cut_body_short = true;
    tracker.queue("GET", "/api/cut", cut);
    Client tracker_client = client();

    const auto [decode_error, decode_chain] =
        failure_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/bad")); });
    const ClientError cut_error =
        client_error_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/cut")); });

    EXPECT_EQ(decode_error.kind(), ClientError::Kind::decode);
    EXPECT_THAT(std::string(decode_error.what()), testing::StartsWith("decode response from " + tracker.url() + "/api/bad: "));
    EXPECT_EQ(decode_chain.size(), 2U);
    EXPECT_EQ(cut_error.kind(), ClientError::Kind::transport);
    EXPECT_EQ(tracker.requests().size(), 2U);
    EXPECT_TRUE(pauses.empty());
}

// Only Authorization and Accept are added; no User-Agent and no Accept-Encoding are sent.
TEST_F(ClientTest, RequestsCarryTheTokenAndAcceptAndNothingOfTheirOwn) {
    tracker.answer("GET", "/api/x", Reply::json("{}"));
    static_cast<void>(client().get_json<nlohmann::ordered_json>("/api/x"));

    const auto request = tracker.requests().at(0);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + std::string(token));
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), std::nullopt);
    EXPECT_EQ(request.header("Accept-Encoding"), std::nullopt);
}

TEST_F(ClientTest, TrailingSlashesOfTheBaseUrlAreDropped) {
    tracker.answer("GET", "/api/x", Reply::json("{}"));
    // With the slashes stripped the target is not "//api/x", and the commas and parentheses of the
    // query are sent unencoded.
    static_cast<void>(client(tracker.url() + "///").get_json<nlohmann::ordered_json>("/api/x?fields=a,b(c)"));

    EXPECT_EQ(tracker.requests().at(0).target, "/api/x?fields=a,b(c)");
}

TEST_F(ClientTest, BaseUrlsWithoutASchemeFailAsTransport) {
    tracker.answer("GET", "/api/x", Reply::json("{}"));
    // "///" is empty once its slashes are dropped, and "host:port" has no scheme: both fail as
    // transport before any request is sent.
    for (const std::string& base : {std::string("///"), "127.0.0.1:" + std::to_string(tracker.port())}) {
        const ClientError error =
            client_error_of([&] { static_cast<void>(client(base).get_json<nlohmann::ordered_json>("/api/x")); });

        EXPECT_EQ(error.kind(), ClientError::Kind::transport) << base;
    }
    EXPECT_TRUE(tracker.requests().empty());
}

// A POST is not retried even on a 500. Its body is compact JSON in insertion order, with a JSON
// content type.
TEST_F(ClientTest, PostsAreSentOnceWithACompactJsonBody) {
    tracker.queue("POST", "/api/issues", Reply::text(500, "boom"));
    nlohmann::ordered_json body;
    body["summary"] = "Fix it";
    body["project"] = {{"id", "0-1"}};

    const ClientError error =
        client_error_of([&] { static_cast<void>(client().post_json<nlohmann::ordered_json>("/api/issues", body)); });

    EXPECT_EQ(error.status(), 500);
    ASSERT_EQ(tracker.requests().size(), 1U);
    const auto request = tracker.requests().at(0);
    EXPECT_EQ(request.body, R"({"summary":"Fix it","project":{"id":"0-1"}})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(pauses.empty());
}

// The tracker said yes: a reply that is not read may be anything but a web page, while one that
// is decoded and fails says the change may have been made.
TEST_F(ClientTest, IgnoringCallsAcceptAnySuccessBodyWhileDecodingOnesNeedJson) {
    // The *_ignore calls accept a 204 or any text body. post_json needs JSON, so an empty 200 or
    // 204 fails to decode, and the error ends with the change-may-have-been-made warning.
    tracker.answer("POST", "/api/commands", Reply::text(204, ""));
    tracker.answer("DELETE", "/api/issues/A-1", Reply::text(200, "whatever"));
    tracker.answer("DELETE", "/api/issues/A-2", Reply::text(200, ""));
    tracker.answer("POST", "/api/empty", Reply::text(200, ""));
    tracker.answer("POST", "/api/none", Reply::text(204, ""));
    Client tracker_client = client();

    tracker_client.post_ignore("/api/commands", nlohmann::ordered_json::object());
    tracker_client.delete_ignore("/api/issues/A-1");
    tracker_client.delete_ignore("/api/issues/A-2");
    for (const std::string path : {"/api/empty", "/api/none"}) {
        const ClientError error = client_error_of(
            [&] { static_cast<void>(tracker_client.post_json<nlohmann::ordered_json>(path, nlohmann::ordered_json::object())); });

        EXPECT_EQ(error.kind(), ClientError::Kind::decode) << path;
        EXPECT_THAT(error.message(), testing::EndsWith(http::change_may_have_been_made)) << path;
    }
    EXPECT_EQ(tracker.requests("DELETE", "/api/issues/A-1").size(), 1U);
}

// A sign-in or proxy page in place of the tracker's answer: whether the change was made is
// unknown, so the error says it may have been.
TEST_F(ClientTest, IgnoringCallsFailOnAWebPage) {
    Reply page = Reply::text(200, "<html><body>Sign in</body></html>");
    page.content_type = "text/html; charset=utf-8";
    tracker.answer("POST", "/api/commands", page);
    tracker.answer("DELETE", "/api/issues/A-1", page);
    Client tracker_client = client();

    const ClientError posted =
        client_error_of([&] { tracker_client.post_ignore("/api/commands", nlohmann::ordered_json::object()); });
    const ClientError deleted = client_error_of([&] { tracker_client.delete_ignore("/api/issues/A-1"); });

    // Both errors carry the web-page phrase followed directly by the warning.
    for (const ClientError& error : {posted, deleted}) {
        EXPECT_EQ(error.kind(), ClientError::Kind::decode);
        EXPECT_THAT(std::string(error.what()), HasSubstr("a web page came back instead of the tracker's reply" +
                                                         std::string(http::change_may_have_been_made)));
    }
}

// How a tracker keeps every request to `path` past a limit of 100 ms. A reply that never comes,
// and one whose status line comes and then nothing, fail in libcurl's words, the time limit; the
// limit spans every hop, so a hop of 20 ms and one of 90 ms run out of it too, which names the
// redirect. The first hop ends well inside the limit, even on a loaded machine.
struct SlowTracker {
    std::string name;
    std::function<void(FakeTracker&, const std::string& path)> script;
    std::string says;      // the cause, after the address
    bool says_all;         // or only its start
    // Requests in one attempt; a read makes three attempts, so the expected count is 3 × hops.
    std::size_t hops = 1;  // requests of one attempt
};

std::vector<SlowTracker> slow_trackers() {
    // Registers the same reply for GET, POST and DELETE, so one script serves both the read test
    // and the write test.
    const auto every_method = [](FakeTracker& tracker, const std::string& path, const Reply& reply) {
        for (const char* method : {"GET", "POST", "DELETE"}) tracker.answer(method, path, reply);
    };
    // Holds back the whole reply for 30 s, far past the 100 ms limit the tests set.
    Reply silent = Reply::json("{}");
    silent.delay = std::chrono::seconds(30);
    // Sends only the status line and then keeps the connection silent for 30 s.
    Reply after_status = Reply::json("{}");
    after_status.head_cut = qlt::testing::HeadCut::after_status_line;
    after_status.silence_before_close = std::chrono::seconds(30);
    return {
        {"silent", [=](FakeTracker& t, const std::string& path) { every_method(t, path, silent); },
         "Operation timed out after ", false},
        {"status line, then nothing", [=](FakeTracker& t, const std::string& path) { every_method(t, path, after_status); },
         "Operation timed out after ", false},
        {"hops of 20 and 90 ms",
         [=](FakeTracker& t, const std::string& path) {
             // A 307 keeps the method and stays on the same origin, so writes follow it too and
             // the time runs across both hops: 20 + 90 > 100 ms.
             Reply moved = Reply::redirect(path + "/next", 307);
             moved.delay = milliseconds(20);
             Reply late = Reply::json("{}");
             late.delay = milliseconds(90);
             every_method(t, path, moved);
             every_method(t, path + "/next", late);
         },
         "Operation timed out after 100 milliseconds, across 1 redirect", true, 2},
    };
}

// Every row fails as transport on each of three attempts, so the tracker sees 3 × hops requests.
TEST_F(ClientTest, AReplyBeyondTheRequestLimitFailsAsTransport) {
    ClientOptions options;
    options.request_limit = milliseconds(100);
    for (const SlowTracker& row : slow_trackers()) {
        SCOPED_TRACE(row.name);
        FakeTracker slow;
        row.script(slow, "/api/slow");

        const ClientError error = client_error_of(
            [&] { static_cast<void>(client(slow.url(), options).get_json<nlohmann::ordered_json>("/api/slow")); });

        EXPECT_EQ(error.kind(), ClientError::Kind::transport);
        const std::string cause = "transport error to " + slow.url() + "/api/slow: " + row.says;
        if (row.says_all) {
            EXPECT_EQ(error.message(), cause);
        } else {
            EXPECT_THAT(error.message(), testing::StartsWith(cause));
        }
        EXPECT_EQ(slow.requests().size(), 3 * row.hops);
    }
}

// The tracker may have made the change before the limit struck, so a write says so; one that
// never reached it does not. Each is sent once to each hop. An upload is bounded by its stalls,
// not as a whole, so it goes through hops that together outlast the whole limit.
TEST_F(ClientTest, AWriteBeyondItsTimeLimitMayHaveMadeItsChange) {
    ClientOptions options;
    options.request_limit = milliseconds(100);
    options.stall_limit = milliseconds(1000);
    const nlohmann::ordered_json body = nlohmann::ordered_json::object();
    const struct {
        std::function<void(const Client&)> send;
        bool bounded_whole = true;
    } writes[] = {
        {[&](const Client& c) { static_cast<void>(c.post_json<nlohmann::ordered_json>("/api/w", body)); }},
        {[&](const Client& c) { c.post_ignore("/api/w", body); }},
        {[](const Client& c) { c.delete_ignore("/api/w"); }},
        {[](const Client& c) {
             static_cast<void>(c.post_multipart_json<nlohmann::ordered_json>(
                 "/api/w", {{"file", "notes.txt", std::make_shared<TextSource>("some notes")}}));
         },
         false},
    };
    // Built once, since nothing it sends reaches a server.
    const Client unreachable = client("http://127.0.0.1:1", options);
    for (const SlowTracker& row : slow_trackers()) {
        FakeTracker slow;
        row.script(slow, "/api/w");
        const Client tracker_client = client(slow.url(), options);
        for (std::size_t i = 0; i < std::size(writes); ++i) {
            SCOPED_TRACE(row.name + " " + std::to_string(i));
            const std::size_t before = slow.requests().size();
            // The upload's stalls stay under 1000 ms, so it succeeds after one request per hop.
            if (row.hops > 1 && !writes[i].bounded_whole) {
                writes[i].send(tracker_client);
                EXPECT_EQ(slow.requests().size(), before + row.hops);
                continue;
            }
            const ClientError timed_out = client_error_of([&] { writes[i].send(tracker_client); });
            EXPECT_EQ(timed_out.kind(), ClientError::Kind::transport);
            // An upload's stall limit has words of its own.
            const std::string cause = "transport error to " + slow.url() + "/api/w: " +
                                      (writes[i].bounded_whole ? row.says : std::string("Operation "));
            EXPECT_THAT(timed_out.message(), testing::StartsWith(cause));
            // For rows with an exact cause, that cause comes straight before the warning; for the
            // others only the warning is checked.
            EXPECT_THAT(timed_out.message(),
                        testing::EndsWith((row.says_all ? row.says : "") + std::string(http::change_may_have_been_made)));
            const auto sent = slow.requests();
            ASSERT_EQ(sent.size(), before + row.hops);
            // On a redirected write the last request went to the second hop's path.
            if (row.hops > 1) {
                EXPECT_NE(sent.back().path, sent[before].path);
            }
            // A refused connection reached no tracker, so its error does not say the change may
            // have been made.
            EXPECT_THAT(client_error_of([&] { writes[i].send(unreachable); }).message(),
                        Not(HasSubstr(http::change_may_have_been_made)));
        }
    }
}

// A body that stops halfway: a JSON reply is bounded as a whole, a file by the longest stretch
// without progress (whole seconds; libcurl averages the speed over some seconds, so this one
// ends about six seconds in), and neither is fetched again once some of it arrived.
TEST_F(ClientTest, AReplyThatStallsMidBodyFailsAsTransportAtItsLimit) {
    // Half of the body is sent, then nothing for 30 s.
    Reply stalled = Reply::json(R"({"name":"a body long enough to stop halfway"})");
    stalled.stall_mid_body = std::chrono::seconds(30);
    tracker.answer("GET", "/api/stalled", stalled);
    ClientOptions options;
    options.request_limit = milliseconds(100);
    options.stall_limit = milliseconds(1000);
    Client tracker_client = client(tracker.url(), options);

    const ClientError json = client_error_of(
        [&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/stalled")); });
    // Counted before the download, so the download's single request can be checked apart.
    const std::size_t json_attempts = tracker.requests().size();
    std::string received;
    const ClientError file = client_error_of([&] {
        static_cast<void>(tracker_client.download("/api/stalled", [&](std::string_view chunk) { received += chunk; }));
    });

    EXPECT_EQ(json.kind(), ClientError::Kind::transport);
    EXPECT_EQ(json_attempts, 1U);
    EXPECT_EQ(file.kind(), ClientError::Kind::transport);
    EXPECT_EQ(tracker.requests().size(), json_attempts + 1);
    // The sink keeps the half that arrived before the stall, and the file is not fetched again.
    EXPECT_EQ(received, stalled.body.substr(0, stalled.body.size() / 2));
}

// Reads reuse the connection left open; a write never goes on one that carried a request
// before, where a close after reading it would make libcurl send it again.
TEST_F(ClientTest, ReadsShareAConnectionAndEachWriteOpensItsOwn) {
    tracker.answer("GET", "/api/x", Reply::json("{}"));
    tracker.answer("POST", "/api/y", Reply::json("{}"));
    tracker.answer("DELETE", "/api/y", Reply::json("{}"));
    Client tracker_client = client();

    // 10 rounds of GET, POST, GET and DELETE make 40 requests.
    for (int i = 0; i < 10; ++i) {
        static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/x"));
        tracker_client.post_ignore("/api/y", nlohmann::ordered_json::object());
        static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/x"));
        tracker_client.delete_ignore("/api/y");
    }

    const auto requests = tracker.requests();
    ASSERT_EQ(requests.size(), 40U);
    // The client port names the connection: a write's port must not have carried any earlier
    // request.
    std::set<int> used;
    for (const auto& request : requests) {
        if (request.method != "GET") {
            EXPECT_FALSE(used.contains(request.client_port)) << request.method << " on a used connection";
        }
        used.insert(request.client_port);
    }
    EXPECT_EQ(tracker.connections(), 21U);  // the first, then one per write, which the next read reuses
}

// One session carries every request, so the token is set or cleared for each: a download from
// another origin between two requests to the tracker never gets it, nor loses it for the next.
TEST_F(ClientTest, TheTokenIsSetOrClearedForEachRequestOfOneSession) {
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/f", Reply::text(200, "x"));
    tracker.answer("GET", "/api/x", Reply::json("{}"));
    Client tracker_client = client();
    // Discards the downloaded bytes; only the headers matter here.
    const http::BodySink ignore = [](std::string_view) {};

    for (int round = 0; round < 2; ++round) {
        static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/x"));
        static_cast<void>(tracker_client.download(elsewhere.url() + "/f", ignore));
    }
    static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/x"));

    ASSERT_EQ(tracker.requests().size(), 3U);
    for (const auto& request : tracker.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer " + std::string(token));
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
    ASSERT_EQ(elsewhere.requests().size(), 2U);
    for (const auto& request : elsewhere.requests()) {
        EXPECT_EQ(request.header("Authorization"), std::nullopt);
        EXPECT_EQ(request.header("Accept"), "*/*");
    }
    // All three tracker reads share one connection, despite the downloads to the other server
    // between them.
    EXPECT_EQ(tracker.connections(), 1U);
}

// Another port or another name for the same host is another origin.
TEST_F(ClientTest, TheTokenStaysWithTheOriginOnRedirects) {
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/api/x", Reply::json("{}"));
    // The three cases: another port, another name for the same host and port, and a relative 307
    // on the same origin. Only the last keeps the token.
    tracker.answer("GET", "/api/away", Reply::redirect(elsewhere.url() + "/api/x"));
    tracker.answer("GET", "/api/renamed", Reply::redirect("http://localhost:" + std::to_string(tracker.port()) + "/api/y"));
    tracker.answer("GET", "/api/here", Reply::redirect("/api/x", 307));
    tracker.answer("GET", "/api/x", Reply::json("{}"));
    tracker.answer("GET", "/api/y", Reply::json("{}"));
    Client tracker_client = client();

    static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/away"));
    static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/renamed"));
    static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/here"));

    ASSERT_EQ(elsewhere.requests().size(), 1U);
    EXPECT_EQ(elsewhere.requests().at(0).header("Authorization"), std::nullopt);
    ASSERT_EQ(tracker.requests("GET", "/api/y").size(), 1U);
    EXPECT_EQ(tracker.requests("GET", "/api/y").at(0).header("Authorization"), std::nullopt);
    ASSERT_EQ(tracker.requests("GET", "/api/x").size(), 1U);
    EXPECT_EQ(tracker.requests("GET", "/api/x").at(0).header("Authorization"), "Bearer " + std::string(token));
}

// A refusal after a hop to another origin names that origin's URL; one that stays home names the
// URL first asked.
TEST_F(ClientTest, ARefusalAfterARedirectToAnotherOriginNamesThatOrigin) {
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/api/x", Reply::json(R"({"error":"Unauthorized"})", 401));
    tracker.answer("GET", "/api/away", Reply::redirect(elsewhere.url() + "/api/x", 307));
    tracker.answer("GET", "/api/here", Reply::redirect("/api/y", 307));
    tracker.answer("GET", "/api/y", Reply::json(R"({"error":"Forbidden"})", 403));
    Client tracker_client = client();

    const ClientError away =
        client_error_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/away")); });
    const ClientError here =
        client_error_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/here")); });

    EXPECT_EQ(away.status(), 401);
    EXPECT_EQ(away.url(), elsewhere.url() + "/api/x");
    EXPECT_EQ(here.status(), 403);
    EXPECT_EQ(here.url(), tracker.url() + "/api/here");
}

// 301, 302 and 303 would turn a write into a GET without its body, and another origin would
// take it without the token, so neither is followed; 307 and 308 to the tracker itself keep
// the method and the body.
TEST_F(ClientTest, AWriteFollowsOnlyA307Or308ToItsOwnOrigin) {
    const nlohmann::ordered_json body = {{"query", "State Done"}};
    struct Write {
        std::string method;
        std::function<void(const Client&)> send;
    };
    const Write writes[] = {
        {"POST", [&](const Client& c) { static_cast<void>(c.post_json<nlohmann::ordered_json>("/api/w", body)); }},
        {"POST", [&](const Client& c) { c.post_ignore("/api/w", body); }},
        {"DELETE", [](const Client& c) { c.delete_ignore("/api/w"); }},
    };
    for (const Write& write : writes) {
        for (const int status : {301, 302, 303, 307, 308}) {
            for (const bool same_origin : {true, false}) {
                FakeTracker home;
                FakeTracker elsewhere;
                // Another origin gets an absolute target; the home origin gets a relative one.
                const std::string moved = (same_origin ? home.url() : elsewhere.url()) + "/moved/api/w";
                home.answer(write.method, "/api/w", Reply::redirect(same_origin ? "/moved/api/w" : moved, status));
                // Anything else is answered with {}, so a followed write succeeds and a wrongly
                // followed one would show up in the requests.
                home.set_default(Reply::json("{}"));
                elsewhere.set_default(Reply::json("{}"));
                const Client tracker_client = client(home.url());
                SCOPED_TRACE(write.method + " " + std::to_string(status) + (same_origin ? " here" : " elsewhere"));

                // Only 307 and 308 on the same origin are followed: the body is sent again (empty
                // for DELETE) along with the token.
                if (same_origin && status >= 307) {
                    write.send(tracker_client);
                    const auto followed = home.requests(write.method, "/moved/api/w");
                    ASSERT_EQ(followed.size(), 1U);
                    EXPECT_EQ(followed[0].body, write.method == "POST" ? body.dump() : "");
                    EXPECT_EQ(followed[0].header("Authorization"), "Bearer " + std::string(token));
                } else {
                    const ClientError error = client_error_of([&] { write.send(tracker_client); });
                    const std::string url = home.url() + "/api/w";
                    // A 303 answers a write the tracker handled: its target is a result, not a new address.
                    const std::string outcome =
                        status == 303 ? std::string(http::change_may_have_been_made)
                                      : ", so the change was probably not made; set the instance's URL to the address "
                                        "the tracker redirects to";
                    EXPECT_EQ(error.kind(), ClientError::Kind::transport);
                    EXPECT_EQ(error.message(), "transport error to " + url + ": the tracker answered " + write.method +
                                                   " " + url + " with " + std::to_string(status) + " to " + moved +
                                                   "; qlt did not follow it" + outcome);
                    // A refused redirect sends nothing more, so only the first request is seen.
                    EXPECT_EQ(home.requests().size(), 1U);
                }
                EXPECT_TRUE(elsewhere.requests().empty());
            }
        }
    }
}

// Only 301, 302, 303, 307 and 308 are redirects: any other 3xx is the final answer, for reads
// and writes alike, whatever Location it names.
TEST_F(ClientTest, AnyOther3xxIsAFinalStatus) {
    // Neither the read nor the write follows these. The read is not retried either, so there are
    // two requests in all.
    for (const int status : {300, 304, 305, 306, 309, 399}) {
        FakeTracker home;
        home.answer("GET", "/api/w", Reply::redirect("/moved", status));
        home.answer("POST", "/api/w", Reply::redirect("/moved", status));
        const Client tracker_client = client(home.url());
        SCOPED_TRACE(status);

        const ClientError read = client_error_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/w")); });
        const ClientError write = client_error_of([&] { tracker_client.post_ignore("/api/w", nlohmann::ordered_json::object()); });

        for (const ClientError& error : {read, write}) {
            EXPECT_EQ(error.kind(), ClientError::Kind::status);
            EXPECT_EQ(error.status(), status);
        }
        EXPECT_EQ(home.requests().size(), 2U);
    }
}

// A read is retried as after any address that cannot be used; a write is refused, told to set
// the instance's URL only where the tracker points it to another web address, and warned that
// its change may have been made after a 303, with a Location or without. A control character of
// the target is escaped.
TEST_F(ClientTest, ARedirectToAnAddressThatIsNotHttpIsNotFollowed) {
    const std::string url = tracker.url() + "/api/w";
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(tracker.port()) + "/api/w";
    // Ending for a redirect that was refused before the tracker could have handled the write.
    const std::string refused = "; qlt did not follow it, so the change was probably not made";
    // Ending for a 303, after which the write may already have been made.
    const std::string handled = "; qlt did not follow it" + std::string(http::change_may_have_been_made);
    const auto answered = [&](int status, const std::string& target) {
        return "the tracker answered POST " + url + " with " + std::to_string(status) + " to " + target;
    };
    const struct {
        std::string method;
        int status;
        std::optional<std::string> location;
        std::string says;
        std::size_t attempts;
    } cases[] = {
        {"GET", 302, ftp, url + " redirected to " + ftp + ", which is not an http or https address", 3},
        {"POST", 307, ftp, answered(307, ftp) + ", which is not an http or https address" + refused, 1},
        {"GET", 302, "http://[zz/", url + " redirected to http://[zz/, which is not an address qlt can use", 3},
        {"POST", 302, "http://[zz/", answered(302, "http://[zz/") + ", which is not an address qlt can use" + refused, 1},
        {"POST", 302, url, answered(302, url) + refused, 1},
        {"POST", 302, "/api/./x/../w", answered(302, url) + refused, 1},
        {"POST", 303, ftp, answered(303, ftp) + ", which is not an http or https address" + handled, 1},
        {"POST", 303, "http://[zz/", answered(303, "http://[zz/") + ", which is not an address qlt can use" + handled, 1},
        {"POST", 303, std::nullopt,
         "the tracker answered POST " + url + " with 303 and no Location" + std::string(http::change_may_have_been_made), 1},
        {"DELETE", 303, std::nullopt,
         "the tracker answered DELETE " + url + " with 303 and no Location" + std::string(http::change_may_have_been_made), 1},
        {"POST", 302, url + "?y=1&x=a\tb",
         answered(302, url + "?y=1&x=a\\u{9}b") + ", which is not an address qlt can use" + refused, 1},
    };
    const Client tracker_client = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.location.value_or("without a Location"));
        tracker.answer(c.method, "/api/w", c.location ? Reply::redirect(*c.location, c.status) : Reply::text(c.status, ""));
        // The count taken before each case lets one tracker serve every case.
        const std::size_t before = tracker.requests().size();

        const ClientError error = client_error_of([&] {
            if (c.method == "GET") {
                static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/w"));
            } else if (c.method == "DELETE") {
                tracker_client.delete_ignore("/api/w");
            } else {
                tracker_client.post_ignore("/api/w", nlohmann::ordered_json::object());
            }
        });

        EXPECT_EQ(error.kind(), ClientError::Kind::transport);
        EXPECT_EQ(error.message(), "transport error to " + url + ": " + c.says);
        EXPECT_EQ(tracker.requests().size() - before, c.attempts);
    }
}

// A Location is encoded as libcurl's own following encoded it, absolute or relative, and its
// fragment is never sent: a read follows it once, a write's 307 to its own origin too.
TEST_F(ClientTest, ARedirectTargetIsSentEncodedAndWithoutItsFragment) {
    const std::string path = "/api/w?x=1";
    const std::string added = "&y=a b&z=\xc3\xa9#a b";
    const struct {
        std::string method;
        int status;
        bool absolute;
    } cases[] = {{"GET", 302, true}, {"GET", 302, false}, {"POST", 307, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + (c.absolute ? " absolute" : " relative"));
        FakeTracker home;
        // The queued redirect answers the first request and the standing reply answers the
        // followed one.
        home.queue(c.method, "/api/w", Reply::redirect((c.absolute ? home.url() : "") + path + added, c.status));
        home.answer(c.method, "/api/w", Reply::json("{}"));
        const Client home_client = client(home.url());

        if (c.method == "GET") {
            static_cast<void>(home_client.get_json<nlohmann::ordered_json>(path));
        } else {
            home_client.post_ignore(path, nlohmann::ordered_json::object());
        }

        const auto asked = home.requests();
        ASSERT_EQ(asked.size(), 2U);
        EXPECT_EQ(asked[0].target, path);
        EXPECT_EQ(asked[1].target, "/api/w?x=1&y=a+b&z=%c3%a9");
    }
}

// The configured address and qlt's own path are sent as they are, dot segments and all; a
// Location's path loses its own, as libcurl's following removed them.
TEST_F(ClientTest, ARedirectTargetLosesItsDotSegmentsButTheAddressAskedKeepsThem) {
    // The base's "/x/.." and the path's "/.." are both sent as they are.
    const std::string asked = "/x/../api/users/..?fields=id";
    tracker.set_default([&](const RecordedRequest& request) {
        return request.target == asked ? Reply::redirect("/api/./x/../users/me?fields=a/../b") : Reply::json("{}");
    });

    static_cast<void>(client(tracker.url() + "/x/..").get_json<nlohmann::ordered_json>("/api/users/..?fields=id"));

    const auto sent = tracker.requests();
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].target, asked);
    // The Location's path loses its dot segments, "/api/./x/../users/me" becoming "/api/users/me",
    // while the "a/../b" in its query is kept.
    EXPECT_EQ(sent[1].target, "/api/users/me?fields=a/../b");
}

// The token goes to the base origin only, so an answer from elsewhere proves nothing of it.
TEST_F(ClientTest, ATokenCheckAnsweredByAnotherOriginFails) {
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/api/users/me", Reply::json(R"({"login":"mallory"})"));
    tracker.answer("GET", "/api/users/me", Reply::redirect(elsewhere.url() + "/api/users/me", 307));
    tracker.answer("GET", "/api/moved", Reply::redirect("/tracker/api/users/me"));
    tracker.answer("GET", "/tracker/api/users/me", Reply::json(R"({"login":"jane"})"));
    Client tracker_client = client();

    // A token check that a 307 sends to another origin fails as transport. A plain read of the
    // same path follows it and returns that origin's body, and a token check redirected within the
    // home origin succeeds.
    const auto [error, chain] = failure_of([&] {
        static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/users/me", Reading::token_check));
    });
    const auto data = tracker_client.get_json<nlohmann::ordered_json>("/api/users/me");
    const auto here = tracker_client.get_json<nlohmann::ordered_json>("/api/moved", Reading::token_check);

    EXPECT_EQ(error.kind(), ClientError::Kind::transport);
    EXPECT_EQ(chain.back(), "the token check was answered by another origin, " + elsewhere.url());
    EXPECT_EQ(data.dump(), R"({"login":"mallory"})");
    EXPECT_EQ(here.dump(), R"({"login":"jane"})");
    EXPECT_EQ(elsewhere.requests().at(0).header("Authorization"), std::nullopt);
}

// Only the start of a failed reply's body is read, whatever length it announces (this one is
// past the JSON cap too), and its error says so; a body of exactly that size is whole.
TEST_F(ClientTest, AFailedReplyKeepsOnlyTheStartOfItsBody) {
    // Each body announces 200 MiB (1 MiB repeated 200 times); the second is chunked, so its length
    // is not known up front. The 500 on the GET is retried three times and the refusals of the
    // writes are not.
    Reply huge = Reply::json(std::string(1024 * 1024, 'x'), 500);
    huge.body_repeats = 200;
    Reply endless = Reply::text(404, std::string(1024 * 1024, 'y'));
    endless.body_repeats = 200;
    endless.chunked = true;
    tracker.answer("GET", "/api/huge", huge);
    tracker.answer("POST", "/api/endless", endless);
    tracker.answer("DELETE", "/api/full", Reply::text(409, std::string(http::error_body_limit, 'z')));
    Client tracker_client = client();
    // Appended when a body was cut; a body of exactly the limit gets no note.
    const std::string note = " [only the first 64 KiB of the reply are shown]";

    const ClientError get = client_error_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>("/api/huge")); });
    const ClientError post = client_error_of([&] { tracker_client.post_ignore("/api/endless", nlohmann::ordered_json::object()); });
    const ClientError whole = client_error_of([&] { tracker_client.delete_ignore("/api/full"); });

    EXPECT_EQ(get.body(), std::string(http::error_body_limit, 'x') + note);
    EXPECT_EQ(tracker.requests("GET", "/api/huge").size(), 3U);
    EXPECT_EQ(post.body(), std::string(http::error_body_limit, 'y') + note);
    EXPECT_EQ(whole.body(), std::string(http::error_body_limit, 'z'));
}

// Every hop counts, whatever its status or its Location.
TEST_F(ClientTest, RedirectsStopAfterTen) {
    // One loop of the same path, one fragment-only 307 back to itself, and one that mixes a
    // changed query with an empty Location.
    tracker.answer("GET", "/api/loop", Reply::redirect("/api/loop"));
    tracker.answer("GET", "/api/here", Reply::redirect("#again", 307));
    tracker.answer("GET", "/api/mixed", [](const RecordedRequest& request) {
        return request.target == "/api/mixed" ? Reply::redirect("/api/mixed?hop", 307) : Reply::redirect("", 307);
    });
    Client tracker_client = client();

    for (const std::string path : {"/api/loop", "/api/here", "/api/mixed"}) {
        const std::size_t before = tracker.requests().size();
        const ClientError error =
            client_error_of([&] { static_cast<void>(tracker_client.get_json<nlohmann::ordered_json>(path)); });

        EXPECT_EQ(error.message(), "transport error to " + tracker.url() + path + ": Maximum (10) redirects followed");
        // Each attempt is the first request plus ten redirects, 11 in all, and exceeding the limit
        // is retried as transport: 3 × 11.
        EXPECT_EQ(tracker.requests().size() - before, 3U * 11U) << path;
    }
}

// An empty or fragment-only Location names the address that answered: the session asks its
// path and query again. The token goes only to the base origin, also when the session followed
// a read to another one first.
TEST_F(ClientTest, ARedirectToNoOtherAddressAsksTheAddressThatAnswered) {
    FakeTracker elsewhere;
    const nlohmann::ordered_json body = {{"text", "hello"}};
    const struct {
        std::string method;
        std::string location;
        bool via_elsewhere;
    } cases[] = {
        {"POST", "#x", false}, {"POST", "", false}, {"GET", "#x", false}, {"GET", "", false}, {"GET", "#x", true},
    };
    const std::string path = "/api/issues/A-2/comments?fields=id";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " '" + c.location + "'" + (c.via_elsewhere ? " via another origin" : ""));
        FakeTracker home;
        FakeTracker& answering = c.via_elsewhere ? elsewhere : home;
        // Only in the last case does home send the GET on to elsewhere, where the fragment-only
        // 307 asks again without the token.
        if (c.via_elsewhere) home.answer("GET", "/api/issues/A-2/comments", Reply::redirect(elsewhere.url() + path));
        answering.queue(c.method, "/api/issues/A-2/comments", Reply::redirect(c.location, 307));
        answering.answer(c.method, "/api/issues/A-2/comments", Reply::json(R"({"id":"4-1"})"));
        const Client tracker_client = client(home.url());

        const auto reply = c.method == "POST" ? tracker_client.post_json<nlohmann::ordered_json>(path, body)
                                              : tracker_client.get_json<nlohmann::ordered_json>(path);

        EXPECT_EQ(reply.dump(), R"({"id":"4-1"})");
        const auto asked = answering.requests(c.method, "/api/issues/A-2/comments");
        ASSERT_EQ(asked.size(), 2U);
        // The repeated request has the same target and the same body.
        EXPECT_EQ(asked[1].target, asked[0].target);
        EXPECT_EQ(asked[1].body, asked[0].body);
        const std::optional<std::string> carried =
            c.via_elsewhere ? std::nullopt : std::optional("Bearer " + std::string(token));
        for (const auto& request : asked) EXPECT_EQ(request.header("Authorization"), carried);
        elsewhere.set_default(Reply::json("{}", 404));
    }
    // Only the last case reaches elsewhere: the redirected request and its repeat.
    EXPECT_EQ(elsewhere.requests().size(), 2U);
}

TEST_F(ClientTest, DownloadsResolveAgainstTheBasePathAndKeepTheTokenAtHome) {
    Reply file = Reply::text(200, "PNG bytes");
    file.content_type = "image/png";
    tracker.answer("GET", "/tracker/api/files/7-1", file);
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/f", Reply::text(200, "x"));
    Client tracker_client = client(tracker.url() + "/tracker/");

    std::string bytes;
    const http::BodySink keep = [&](std::string_view chunk) { bytes += chunk; };
    const DownloadedFile downloaded = tracker_client.download("/api/files/7-1?sign=abc", keep);
    static_cast<void>(tracker_client.download(elsewhere.url() + "/f", keep));

    EXPECT_EQ(bytes, "PNG bytesx");
    EXPECT_EQ(downloaded.url, tracker.url() + "/tracker/api/files/7-1?sign=abc");
    EXPECT_EQ(downloaded.size, 9U);
    EXPECT_EQ(downloaded.content_type, "image/png");
    const auto request = tracker.requests().at(0);
    EXPECT_EQ(request.target, "/tracker/api/files/7-1?sign=abc");
    EXPECT_EQ(request.header("Accept"), "*/*");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + std::string(token));
    EXPECT_EQ(elsewhere.requests().at(0).header("Authorization"), std::nullopt);
}

TEST_F(ClientTest, AContentTypeOutsideVisibleAsciiIsDropped) {
    Reply file = Reply::text(200, "x");
    file.content_type = "text/plain; name=\xC3\xA9";
    tracker.answer("GET", "/api/files/1", file);

    // A content type holding non-ASCII bytes is reported as absent, not passed on.
    EXPECT_EQ(client().download("/api/files/1", [](std::string_view) {}).content_type, std::nullopt);
}

// The form holds one file part with no content type of its own. TextSource's 3-byte reads still
// deliver the content whole, CRLF included.
TEST_F(ClientTest, UploadsSendOneFilePartWithoutAContentType) {
    tracker.answer("POST", "/api/issues/A-1/attachments", Reply::json(R"([{"id":"8-1"}])"));
    MultipartForm form{{"file", "notes.txt", std::make_shared<TextSource>("hello\r\nworld")}};

    const auto reply =
        client().post_multipart_json<nlohmann::ordered_json>("/api/issues/A-1/attachments?fields=id", std::move(form));

    EXPECT_EQ(reply.dump(), R"([{"id":"8-1"}])");
    const auto request = tracker.requests().at(0);
    EXPECT_THAT(*request.header("Content-Type"), testing::StartsWith("multipart/form-data; boundary="));
    ASSERT_EQ(request.parts.size(), 1U);
    EXPECT_EQ(request.parts[0].name, "file");
    EXPECT_EQ(request.parts[0].file_name, "notes.txt");
    EXPECT_EQ(request.parts[0].content_type, "");
    EXPECT_EQ(request.parts[0].content, "hello\r\nworld");
}

// Leading and trailing whitespace and the valid non-ASCII text are kept, while each broken byte
// sequence is replaced rather than dropped.
TEST_F(ClientTest, StatusBodiesKeepWhitespaceAndReplaceBrokenUtf8) {
    tracker.answer("GET", "/api/x", Reply::text(404, "  caf\xC3\xA9 \xFF\xE2\x82 end\n"));

    const ClientError error = client_error_of([&] { static_cast<void>(client().get_json<nlohmann::ordered_json>("/api/x")); });

    EXPECT_EQ(error.body(), "  caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD end\n");
}

// When the error body cannot be read in full, the error keeps an empty body and the 404 still
// decides it, after one request.
TEST_F(ClientTest, AStatusBodyThatFailsToReadIsEmpty) {
    Reply cut = Reply::text(404, "a body long enough to be cut in half");
    cut.cut_body_short = true;
    tracker.answer("GET", "/api/x", cut);

    const ClientError error = client_error_of([&] { static_cast<void>(client().get_json<nlohmann::ordered_json>("/api/x")); });

    EXPECT_EQ(std::string(error.what()), "HTTP 404 from " + tracker.url() + "/api/x: ");
    EXPECT_EQ(tracker.requests().size(), 1U);
}

// A status error has no cause, so its chain is one message; a decode error's chain adds its cause.
// debug() shows each error's fields in a struct-like form.
TEST(ClientErrorTest, StatusErrorsHaveNoCauseAndReadableDebugForms) {
    const ClientError status = ClientError::status_error(401, "http://t/api/x?fields=id", "{\"e\":1}");
    const auto status_chain = failure_of([&] { throw_client_error(status); }).chain;
    const ClientError decode = ClientError::decode_error(
        "http://t/api/y", std::make_exception_ptr(DecodeError("expected an array at line 1 column 1")));

    EXPECT_EQ(status_chain, std::vector<std::string>{"HTTP 401 from http://t/api/x?fields=id: {\"e\":1}"});
    EXPECT_EQ(status.source(), nullptr);
    EXPECT_EQ(status.debug(), R"(Status { status: 401, url: "http://t/api/x?fields=id", body: "{\"e\":1}" })");
    EXPECT_EQ(decode.debug(), R"(Decode { url: "http://t/api/y", source: "expected an array at line 1 column 1" })");
    EXPECT_EQ(failure_of([&] { throw_client_error(decode); }).chain,
              (std::vector<std::string>{"decode response from http://t/api/y: expected an array at line 1 column 1",
                                        "expected an array at line 1 column 1"}));
}

}  // namespace
}  // namespace quillet_client
