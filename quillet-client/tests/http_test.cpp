/*
 * Runs the HTTP client against in-process FakeTracker servers and checks how it chooses a proxy,
 * follows redirects, applies reach rules and body limits, handles broken replies and header
 * blocks, and keeps requests apart on one Session. Each test builds a Request and sends it with
 * Session::send. It then checks the Response fields, the TransportError message, or the requests
 * each fake recorded. ScopedEnv changes the process environment only for one test's lifetime, so
 * proxy variables set for one test never reach the next. StringSource gives an upload part from
 * memory through the BodySource interface.
 */
#include "quillet_client/http.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fake_tracker.hpp"
#include "quillet_client/environment.hpp"

namespace quillet_client::http {
namespace {

// These bytes, then a close, in place of the fake's own reply.
qlt::testing::Reply raw_reply(std::string bytes) {
    // Only raw is set and the other Reply fields keep their defaults, so a test can send a
    // malformed status line or a hand-built header block that the fake's own reply types could not
    // express.
    qlt::testing::Reply reply;
    reply.raw = std::move(bytes);
    return reply;
}

// Read from the table: for one scheme the lower-case variable wins over the upper-case one, for
// both proxy and no_proxy. An empty scheme variable falls through to the catch-all, as
// https_proxy= then ALL_PROXY gives the ALL_PROXY value. http_proxy never serves https, and an
// empty scheme finds nothing even with all_proxy set.
TEST(ProxySettings, TakeTheSchemeVariableThenTheCatchAllInEitherCase) {
    struct Case {
        // Entries are NAME=value strings in the order an environ array would list them, and that
        // order decides the cases where two entries share a name.
        std::vector<std::string> env;
        std::string_view scheme;
        std::string_view proxy;
        std::string_view no_proxy;
    };
    const Case cases[] = {
        {{}, "https", "", ""},
        {{"HTTPS_PROXY=http://up:3128"}, "https", "http://up:3128", ""},
        {{"HTTPS_PROXY=http://up:2", "https_proxy=http://low:1"}, "https", "http://low:1", ""},
        {{"HTTP_PROXY=http://up:3128"}, "http", "http://up:3128", ""},
        {{"HTTP_PROXY=http://web:1"}, "https", "", ""},
        {{"ALL_PROXY=socks5://all:1080", "NO_PROXY=localhost,.corp"}, "https", "socks5://all:1080", "localhost,.corp"},
        {{"all_proxy=http://all:1", "http_proxy=http://web:2"}, "http", "http://web:2", ""},
        {{"https_proxy=", "ALL_PROXY=http://all:1"}, "https", "http://all:1", ""},
        {{"NO_PROXY=b", "no_proxy=a"}, "http", "", "a"},
        // Names are whole: a longer or shorter one is another variable.
        {{"http_proxyx=http://x:1", "http_prox=http://x:2", "no_proxy_=c", "all_proxy=http://all:1"},
         "http", "http://all:1", ""},
        // Of two entries of one name the first counts, even empty, as getenv finds it.
        {{"http_proxy=", "http_proxy=http://second:1", "no_proxy=a", "no_proxy=b"}, "http", "", "a"},
        {{"_proxy=http://none:1", "all_proxy=http://all:1"}, "", "", ""},
    };
    for (const Case& c : cases) {
        // The pointers point into c.env, which outlives the call below, so the array stays valid
        // while proxy_settings_for reads it.
        std::vector<const char*> environment;
        for (const std::string& entry : c.env) {
            environment.push_back(entry.c_str());
        }
        // An environ-style array ends with a null pointer, which marks where the entries stop.
        environment.push_back(nullptr);
        // Passing the array in lets each case describe its own environment without calling setenv.
        const ProxySettings settings = proxy_settings_for(c.scheme, environment.data());
        EXPECT_EQ(settings.proxy, c.proxy) << c.scheme << " " << ::testing::PrintToString(c.env);
        EXPECT_EQ(settings.no_proxy, c.no_proxy) << ::testing::PrintToString(c.env);
    }
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    // std::map keys are unique, so each name is saved and set once. A name given an empty string
    // is set to empty, not unset.
    explicit ScopedEnv(std::map<std::string, std::string> values) {
        for (const auto& [name, value] : values) {
            // The value is saved before setenv overwrites it, so saved_ holds what the environment
            // had before the test.
            saved_[name] = quillet_client::environment_variable(name);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // A name that had a value gets it back, and one that had none is removed again, so the
    // environment ends as it began.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    // With copying deleted, no second object can restore the same names again when it is
    // destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Keyed by variable name. An empty optional means no value was found before the test.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Session, UpperCaseProxyVariablesAreHonouredAndNoProxyBypassesThem) {
    qlt::testing::FakeTracker proxy;
    qlt::testing::FakeTracker target;
    target.answer("GET", "/api/x", qlt::testing::Reply::json("{}"));
    // The lower-case names and the catch-alls are set to empty so that only HTTP_PROXY and
    // NO_PROXY decide the route.
    const ScopedEnv env({{"http_proxy", ""}, {"all_proxy", ""}, {"no_proxy", ""}, {"NO_PROXY", ""},
                         {"HTTP_PROXY", proxy.url()}});
    // One Session serves both sends, so the test expects the variables to be read at each send and
    // not fixed at construction.
    Session session;
    Request request;
    request.url = target.url() + "/api/x";

    static_cast<void>(session.send(request));
    setenv("NO_PROXY", "127.0.0.1", 1);
    static_cast<void>(session.send(request));

    ASSERT_EQ(proxy.requests().size(), 1U);
    // Through a proxy the request line carries the absolute URL, so the recorded target equals the
    // whole request.url.
    EXPECT_EQ(proxy.requests().at(0).target, request.url);
    EXPECT_EQ(target.requests().size(), 1U);
}

// The first hop goes direct, as no http proxy is set; the redirect's hop asks the https proxy
// for a tunnel, which this one refuses.
TEST(Session, EachHopTakesTheProxyOfItsOwnScheme) {
    qlt::testing::FakeTracker https_proxy;
    qlt::testing::FakeTracker target;
    // The redirect leads to an https address whose host is under the reserved .invalid domain, so
    // the second hop can only go as far as the https proxy.
    target.answer("GET", "/a", qlt::testing::Reply::redirect("https://tracker.invalid/b"));
    // Every http and catch-all variable is emptied, so the first hop has no proxy and only
    // https_proxy is set.
    const ScopedEnv env({{"http_proxy", ""}, {"HTTP_PROXY", ""}, {"all_proxy", ""}, {"ALL_PROXY", ""},
                         {"no_proxy", ""}, {"NO_PROXY", ""}, {"https_proxy", https_proxy.url()}});
    Session session;
    Request request;
    request.url = target.url() + "/a";
    try {
        static_cast<void>(session.send(request));
        ADD_FAILURE() << "the refused tunnel was not noticed";
    } catch (const TransportError& error) {
        EXPECT_THAT(error.message(), ::testing::HasSubstr("CONNECT tunnel failed"));
    }
    // The target saw only the first hop, so the refused second hop never reached it.
    EXPECT_EQ(target.requests().size(), 1U);
}

TEST(Session, AProxyOfTheShellDoesNotStandBetweenTestsAndTheFakeTracker) {
    // If the request were proxied it would go to this address instead of the fake. The 200 shows
    // that the loopback target was reached directly even with no no_proxy.
    const ScopedEnv env({{"http_proxy", "http://127.0.0.1:1"}, {"ALL_PROXY", "http://127.0.0.1:1"}});
    qlt::testing::FakeTracker target;
    target.answer("GET", "/api/x", qlt::testing::Reply::json("{}"));
    Session session;
    Request request;
    request.url = target.url() + "/api/x";

    EXPECT_EQ(session.send(request).status, 200);
}

// An id such as "." or ".." travels unencoded in a path segment; it must reach the tracker as
// typed, not be folded into another resource's address.
TEST(Session, DotSegmentsReachTheServerAsTyped) {
    qlt::testing::FakeTracker target;
    Session session;
    // No answers are set on the fake, so only the recorded request targets matter here, not the
    // replies.
    for (const std::string path : {"/api/users/..?fields=id", "/api/issues/./comments"}) {
        Request request;
        request.url = target.url() + path;
        static_cast<void>(session.send(request));
    }
    ASSERT_EQ(target.requests().size(), 2U);
    // Exact targets show that neither ".." nor "." was resolved against the path before sending.
    EXPECT_EQ(target.requests().at(0).target, "/api/users/..?fields=id");
    EXPECT_EQ(target.requests().at(1).target, "/api/issues/./comments");
}

TEST(Session, SecureReachRefusesPlainHttpBeyondLoopbackBeforeSending) {
    qlt::testing::FakeTracker proxy;
    qlt::testing::FakeTracker target;
    // /a redirects to plain http off loopback, /c redirects relatively within loopback, and /d
    // ends that chain with a 200.
    target.answer("GET", "/a", qlt::testing::Reply::redirect("http://example.com/b"));
    target.answer("GET", "/c", qlt::testing::Reply::redirect("/d"));
    target.answer("GET", "/d", qlt::testing::Reply::text(200, "fine"));
    // Loopback goes direct even with no no_proxy; anything else would reach the proxy, which must
    // see nothing.
    const ScopedEnv env({{"http_proxy", proxy.url()}, {"no_proxy", ""}, {"NO_PROXY", ""}});
    Session session;
    Request request;
    // secure_only holds for the whole chain. The first URL fails at its redirect and the second
    // fails at its start.
    request.reach = Reach::secure_only;

    for (const std::string& url : {target.url() + "/a", std::string("http://example.com/x")}) {
        request.url = url;
        try {
            static_cast<void>(session.send(request));
            ADD_FAILURE() << url;
        } catch (const TransportError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("refused http://example.com/"));
        }
    }
    request.url = target.url() + "/c";
    // A relative redirect that stays on loopback http is allowed under secure_only.
    EXPECT_EQ(session.send(request).body, "fine");
    // example.com would have gone through the proxy, so an empty proxy log shows that both
    // refusals came before anything was sent.
    EXPECT_TRUE(proxy.requests().empty());
}

// Read from the table: once the start is https, no plain-http target is allowed, loopback included
// and whatever the case of the scheme. From a plain-http loopback start, loopback http and any
// https are allowed, while other http hosts and unparsable text are not. Reach::any allows every
// pair.
TEST(WithinReach, SecureReachNeverCarriesHttpsOnToPlainHttp) {
    const struct {
        std::string_view start;
        std::string_view target;
        bool allowed;
    } cases[] = {
        {"https://releases.example.com/a", "https://cdn.example.com/b", true},
        {"https://releases.example.com/a", "http://127.0.0.1:8080/b", false},
        {"https://releases.example.com/a", "http://localhost/b", false},
        {"https://127.0.0.1/a", "http://127.0.0.1/b", false},
        {"HTTPS://releases.example.com/a", "http://[::1]/b", false},
        {"http://127.0.0.1/a", "http://localhost:9/b", true},
        {"http://127.0.0.1/a", "https://cdn.example.com/b", true},
        {"http://127.0.0.1/a", "http://example.com/b", false},
        {"http://127.0.0.1/a", "not an address", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(within_reach(Reach::secure_only, c.start, c.target), c.allowed) << c.start << " -> " << c.target;
        EXPECT_TRUE(within_reach(Reach::any, c.start, c.target));
    }
}

// The status arrived, so the reply is not sent again: its body fails to read. After a write's
// 2xx the tracker took the write, so the error says the change may have been made.
TEST(Session, ABodyOverTheLimitFailsToReadWhetherAnnouncedOrNot) {
    qlt::testing::FakeTracker target;
    // streamed sends the same 100 bytes in chunks, so no Content-Length announces the size ahead.
    qlt::testing::Reply streamed = qlt::testing::Reply::text(200, std::string(100, 'x'));
    streamed.chunked = true;
    for (const char* method : {"GET", "POST"}) {
        target.answer(method, "/announced", qlt::testing::Reply::text(200, std::string(100, 'x')));
        target.answer(method, "/streamed", streamed);
    }
    Session session;
    // Each method and path is sent twice: a limit of exactly 100 lets the 100-byte body through
    // whole, and 99 refuses it, so a body equal to the limit is allowed.
    for (const Method method : {Method::get, Method::post}) {
        for (const std::string_view path : {"/announced", "/streamed"}) {
            SCOPED_TRACE(std::string(path) + (method == Method::get ? " GET" : " POST"));
            Request request;
            request.method = method;
            request.url = target.url() + std::string(path);
            request.max_body = 100;
            EXPECT_EQ(session.send(request).body.size(), 100U);
            request.max_body = 99;
            // The refusal is carried in body_error and not thrown, and the status of 200 still
            // reads as received.
            const Response refused = session.send(request);
            EXPECT_EQ(refused.status, 200);
            EXPECT_LT(refused.body.size(), 100U);
            ASSERT_TRUE(refused.body_error);
            try {
                std::rethrow_exception(refused.body_error);
            } catch (const TransportError& error) {
                // For POST the expected message is the limit text followed by
                // change_may_have_been_made, and for GET it is the limit text alone.
                const std::string warning = method == Method::get ? "" : std::string(change_may_have_been_made);
                EXPECT_EQ(error.message(), "the reply is larger than the limit of 99 bytes" + warning);
            } catch (...) {
                ADD_FAILURE();
            }
        }
    }
}

// The status arrived, so each is a body that fails to read, whatever way it ends early.
TEST(Session, ABodyCutShortOrResetFailsToReadAfterTheStatus) {
    using qlt::testing::Reply;
    // Each reply promises 1000 bytes. This one announces its length and closes short, in_chunks
    // copies it and adds chunking, and reset drops the connection mid-body.
    Reply with_length = Reply::text(200, std::string(1000, 'x'));
    with_length.cut_body_short = true;
    Reply in_chunks = with_length;
    in_chunks.chunked = true;
    Reply reset = Reply::text(200, std::string(1000, 'x'));
    reset.reset_mid_body = true;
    const std::pair<std::string, Reply> cases[] = {
        {"/with-length", with_length}, {"/in-chunks", in_chunks}, {"/reset", reset}};
    qlt::testing::FakeTracker target;
    for (const auto& [path, reply] : cases) target.answer("GET", path, reply);
    Session session;
    for (const auto& [path, reply] : cases) {
        Request request;
        request.url = target.url() + path;
        const Response response = session.send(request);
        EXPECT_EQ(response.status, 200) << path;
        EXPECT_LT(response.body.size(), 1000U) << path;
        ASSERT_TRUE(response.body_error) << path;
        try {
            std::rethrow_exception(response.body_error);
        } catch (const TransportError& error) {
            // Only the reset case has its wording checked. For the other two any TransportError
            // will do.
            if (path == "/reset") {
                EXPECT_THAT(error.message(), ::testing::HasSubstr("reset"));
            }
        }
    }
}

// A reply whose head never ends is cut, whatever libcurl makes of a clean close there (a line of
// blanks does not end it), and a cut redirect leads nowhere; a reply that is not HTTP, or reset
// inside its head, fails in libcurl's words. A write whose request went out may have made its
// change. A 3xx without a Location, but a write's 303, is a final status and no cut.
TEST(Session, AReplyEndingInsideItsHeadOrNotHttpFailsAsTransport) {
    using qlt::testing::HeadCut;
    using qlt::testing::Reply;
    constexpr std::string_view cut_text = "the reply ended inside its headers";
    qlt::testing::FakeTracker target;
    qlt::testing::FakeTracker elsewhere;
    // A small JSON reply is the default, so most shapes need only the cut point, and the redirect
    // shapes pass their own reply.
    const auto cut = [](HeadCut where, Reply reply = Reply::json(R"({"id":"1"})")) {
        reply.head_cut = where;
        return reply;
    };
    // A pause first, so that the status line is read before the reset.
    const auto reset_after = [](Reply reply) {
        reply.silence_before_close = std::chrono::milliseconds(50);
        reply.reset_after_head = true;
        return reply;
    };
    // cause is the expected message before any write warning. Both redirect shapes point to
    // elsewhere, which must get no request.
    const struct {
        std::string name;
        Reply reply;
        std::string_view cause;
    } shapes[] = {
        {"after the status line", cut(HeadCut::after_status_line), cut_text},
        {"inside the headers", cut(HeadCut::inside_headers), cut_text},
        {"a redirect cut after its Location", cut(HeadCut::after_headers, Reply::redirect(elsewhere.url() + "/x", 307)),
         cut_text},
        {"after a line of blanks", cut(HeadCut::after_a_line_of_blanks), cut_text},
        {"a redirect cut after a line of blanks",
         cut(HeadCut::after_a_line_of_blanks, Reply::redirect(elsewhere.url() + "/x", 307)), cut_text},
        {"reset after the status line", reset_after(cut(HeadCut::after_status_line)),
         "Recv failure: Connection reset by peer"},
        {"no HTTP status line", raw_reply("XTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"), "Received HTTP/0.9 when not allowed"},
        {"a status code of two digits", raw_reply("HTTP/1.1 20 OK\r\nContent-Length: 2\r\n\r\n{}"),
         "Unsupported response code in HTTP response"},
    };
    Session session;
    for (const auto& shape : shapes) {
        // Each shape is tried as GET, POST and DELETE, and answer is called again so that /cut
        // gives the current shape to that method.
        for (const auto& [method, name] : {std::pair{Method::get, "GET"}, {Method::post, "POST"}, {Method::delete_, "DELETE"}}) {
            SCOPED_TRACE(std::string(name) + " " + shape.name);
            target.answer(name, "/cut", shape.reply);
            Request request;
            request.method = method;
            request.url = target.url() + "/cut";
            try {
                static_cast<void>(session.send(request));
                ADD_FAILURE() << "a broken reply counted as complete";
            } catch (const TransportError& error) {
                // POST and DELETE append change_may_have_been_made to the cause, and GET does not.
                const std::string warning = method == Method::get ? "" : std::string(change_may_have_been_made);
                EXPECT_EQ(error.message(), std::string(shape.cause) + warning);
            }
        }
    }
    // Neither cut redirect was followed to elsewhere.
    EXPECT_TRUE(elsewhere.requests().empty());
    // The second part checks that a 3xx without a Location comes back as an ordinary response with
    // its own status and body: 302 and 303 for GET, 302 for POST, 308 for DELETE.
    for (const auto& [method, name, status] : {std::tuple{Method::get, "GET", 302}, {Method::get, "GET", 303},
                                               {Method::post, "POST", 302}, {Method::delete_, "DELETE", 308}}) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(status));
        target.answer(name, "/unfollowed", Reply::text(status, "no Location"));
        Request unfollowed;
        unfollowed.method = method;
        unfollowed.url = target.url() + "/unfollowed";
        const Response response = session.send(unfollowed);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "no Location");
    }
}

// A header line counts only inside its block: a folded line continues the header before it, a
// line that begins "HTTP/" inside a block is a header and no status line, and the trailers after
// a chunked body are no headers of the reply.
TEST(Session, HeaderLinesCountOnlyInsideTheirBlock) {
    using qlt::testing::Reply;
    qlt::testing::FakeTracker target;
    // The HTTP/1.1: line sits inside the 302's header block, so it is a header with that name, and
    // the reply's Location still leads to /x.
    target.answer("GET", "/status-like",
                  raw_reply("HTTP/1.1 302 Found\r\nLocation: /x\r\nHTTP/1.1: 200\r\nContent-Length: 0\r\n\r\n"));
    target.answer("GET", "/x", Reply::json("{}"));
    // The tab-led line folds into X-Note, so the 302 has no Location of its own and is not
    // followed.
    target.answer("GET", "/folded", raw_reply("HTTP/1.1 302 Found\r\nContent-Length: 0\r\nX-Note: one\r\n\tLocation: /x\r\n\r\n"));
    // X-Early belongs to the interim 100 block, and X-Late and Location come as trailers after the
    // last chunk, so none should be a header of the final reply.
    target.answer("GET", "/trailers",
                  raw_reply("HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                      "Trailer: X-Late\r\n\r\n2\r\n{}\r\n0\r\nX-Late: 1\r\nLocation: /x\r\n\r\n"));
    Session session;
    Request request;

    request.url = target.url() + "/folded";
    const Response folded = session.send(request);
    request.url = target.url() + "/trailers";
    const Response chunked = session.send(request);
    request.url = target.url() + "/status-like";
    const Response status_like = session.send(request);

    EXPECT_EQ(folded.status, 302);
    EXPECT_EQ(folded.header("Location"), std::nullopt);
    // The folded line is joined with one space: "one" plus the continued text gives "one Location:
    // /x".
    EXPECT_EQ(folded.header("X-Note"), "one Location: /x");
    EXPECT_EQ(chunked.status, 200);
    EXPECT_EQ(chunked.body, "{}");
    EXPECT_EQ(chunked.header("X-Early"), std::nullopt);
    EXPECT_EQ(chunked.header("X-Late"), std::nullopt);
    EXPECT_EQ(chunked.header("Location"), std::nullopt);
    // Trailer was sent in the final head itself, so it is kept.
    EXPECT_EQ(chunked.header("Trailer"), "X-Late");
    EXPECT_EQ(status_like.status, 200);
    // final_url at /x shows that the 302's Location was followed despite the status-like line.
    EXPECT_EQ(status_like.final_url, target.url() + "/x");
}

// libcurl's own conversion of the host needs a UTF-8 locale; tests run in the C locale.
TEST(Session, AnInternationalHostIsSentInItsAsciiForm) {
    qlt::testing::FakeTracker proxy;
    const ScopedEnv env({{"http_proxy", proxy.url()}});
    Session session;
    Request request;
    // The host holds raw non-ASCII UTF-8 bytes. The query is already percent-encoded and the path
    // has a dot segment, and both are expected to pass unchanged.
    request.url = "http://b\xC3\xBC" "cher.example/api/users/..?q=%C3%BC";
    static_cast<void>(session.send(request));
    ASSERT_EQ(proxy.requests().size(), 1U);
    // The proxy sees the absolute URL with the host converted to its ASCII form, while the path
    // and query stay as typed.
    EXPECT_EQ(proxy.requests().at(0).target, "http://xn--bcher-kva.example/api/users/..?q=%C3%BC");
}

TEST(Session, TheFinalAddressNamesWhereARedirectLed) {
    qlt::testing::FakeTracker first;
    qlt::testing::FakeTracker second;
    first.answer("GET", "/a", qlt::testing::Reply::redirect(second.url() + "/b?x=1"));
    second.answer("GET", "/b", qlt::testing::Reply::json("{}"));
    Session session;
    Request request;
    request.url = first.url() + "/a";
    // final_url includes the query of the redirect's Location.
    EXPECT_EQ(session.send(request).final_url, second.url() + "/b?x=1");
    request.url = second.url() + "/b";
    // Without a redirect, final_url is the requested URL.
    EXPECT_EQ(session.send(request).final_url, second.url() + "/b");
}

// A write sends each redirect to its origin anew itself, and counts them as libcurl would.
TEST(Session, AWriteFollowsAtMostTenRedirectsToItsOrigin) {
    qlt::testing::FakeTracker tracker;
    for (int i = 0; i < 10; ++i) {
        // Ten queued 307 replies come before the 200 from answer, so ten followed redirects plus
        // the final request make the 11 recorded requests.
        tracker.queue("POST", "/w", qlt::testing::Reply::redirect("/w", 307));
    }
    tracker.answer("POST", "/w", qlt::testing::Reply::json("{}"));
    Session session;
    Request post;
    post.method = Method::post;
    post.url = tracker.url() + "/w";
    post.body = "{}";
    EXPECT_EQ(session.send(post).status, 200);
    EXPECT_EQ(tracker.requests().size(), 11U);

    // A 308 to the same absolute URL would loop forever. The first send plus ten followed
    // redirects is 11 more requests, bringing the total to 22 before the limit error.
    tracker.answer("POST", "/w", qlt::testing::Reply::redirect(tracker.url() + "/w", 308));
    try {
        static_cast<void>(session.send(post));
        ADD_FAILURE() << "an endless redirect was followed to its end";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.message(), "Maximum (10) redirects followed");
    }
    EXPECT_EQ(tracker.requests().size(), 22U);
}

// Content given from memory in one piece.
class StringSource : public BodySource {
public:
    explicit StringSource(std::string text) : text_(std::move(text)) {}
    [[nodiscard]] std::uint64_t size() const override { return text_.size(); }
    // std::string::copy copies at most capacity bytes from offset_ and returns the count. At the
    // end it returns 0, which ends the content, and offset_ never passes the size.
    [[nodiscard]] std::size_t read(char* into, std::size_t capacity) override {
        const std::size_t given = text_.copy(into, capacity, offset_);
        offset_ += given;
        return given;
    }

    // Resetting offset_ lets the whole content be read again from the first byte.
    void rewind() override { offset_ = 0; }

private:
    std::string text_;
    std::size_t offset_ = 0;
};

// One handle serves every request of a session: each sets or clears all of its own options, so
// nothing of one request's method, body, headers or sink is left for the next.
TEST(Session, NothingOfOneRequestIsLeftForTheNext) {
    qlt::testing::FakeTracker target;
    // Every path answers "reply", so each body shows which reply it came from.
    target.set_default(qlt::testing::Reply::text(200, "reply"));
    Session session;
    const auto to = [&](Method method, std::string path) {
        Request request;
        request.method = method;
        request.url = target.url() + path;
        return request;
    };
    Request post = to(Method::post, "/post");
    post.body = R"({"a":1})";
    post.headers = {{"Content-Type", "application/json"}};
    Request upload = to(Method::post, "/upload");
    // upload sends a multipart form with one file part read from the StringSource.
    upload.form.push_back({"file", "a.txt", std::make_shared<StringSource>("file bytes")});
    std::string streamed;
    const BodySink keep = [&](std::string_view chunk) { streamed += chunk; };
    Request download = to(Method::get, "/download");
    // download streams into keep instead of the Response body, so bodies[4] is expected to stay
    // empty.
    download.sink = &keep;
    const Request get = to(Method::get, "/get");

    // A GET follows each request that differs from it, so any option left on the shared handle
    // would show up on the next /get.
    const std::vector<Request> sequence = {post,     get, upload, get, download, get, to(Method::delete_, "/delete"),
                                           get, to(Method::head, "/head"), get, to(Method::post, "/empty"), get};
    std::vector<std::string> bodies;
    for (const Request& request : sequence) {
        bodies.push_back(session.send(request).body);
    }

    const auto sent = target.requests();
    ASSERT_EQ(sent.size(), 12U);
    const char* const methods[] = {"POST", "GET", "POST", "GET", "GET", "GET",
                                   "DELETE", "GET", "HEAD", "GET", "POST", "GET"};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].target);
        EXPECT_EQ(sent[i].method, methods[i]);
        // Every /get must carry no body and no Content-Type, and must return "reply" in its own
        // body rather than to a leftover sink.
        if (sent[i].target == "/get") {
            EXPECT_EQ(sent[i].body, "");
            EXPECT_EQ(sent[i].header("Content-Type"), std::nullopt);
            EXPECT_EQ(bodies[i], "reply");
        }
    }
    EXPECT_EQ(sent[0].body, R"({"a":1})");
    ASSERT_EQ(sent[2].parts.size(), 1U);
    EXPECT_EQ(sent[2].parts[0].content, "file bytes");
    EXPECT_EQ(streamed, "reply");
    EXPECT_EQ(bodies[4], "");
    // The bodiless POST to /empty sends Content-Length: 0 and none of the earlier POST bodies.
    EXPECT_EQ(sent[10].body, "");
    EXPECT_EQ(sent[10].header("Content-Length"), "0");
}

// A whole-request limit ends with its request: a file after it may take longer, and a JSON
// request after the file is bounded again.
TEST(Session, EachRequestHasItsOwnLimits) {
    qlt::testing::FakeTracker target;
    qlt::testing::Reply slow = qlt::testing::Reply::text(200, "late");
    // A 400 ms delay exceeds the 100 ms whole-request limit but neither of the 10 s connect and
    // stall limits.
    slow.delay = std::chrono::milliseconds(400);
    target.set_default(slow);
    Session session;
    Request json;
    json.url = target.url() + "/json";
    json.limits = WholeRequest{std::chrono::milliseconds(100)};
    // file copies json and changes only its limits variant.
    Request file = json;
    file.limits = ConnectAndStall{std::chrono::seconds(10), std::chrono::seconds(10)};

    EXPECT_THROW(static_cast<void>(session.send(json)), TransportError);
    EXPECT_EQ(session.send(file).body, "late");
    // The third send fails again, showing that the file's looser limits did not stay on the
    // session.
    EXPECT_THROW(static_cast<void>(session.send(json)), TransportError);
}

TEST(StatusText, NamesTheStandardPhrase) {
    EXPECT_EQ(status_text(401), "401 Unauthorized");
    // A code without a standard phrase gets a placeholder in place of the phrase.
    EXPECT_EQ(status_text(599), "599 <unknown status code>");
}

}  // namespace
}  // namespace quillet_client::http
