#include "fake_tracker.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "quillet_client/text.hpp"

namespace qlt::testing {

namespace {

// Gives -1 for any family other than IPv4 and IPv6, which never equals a real port, so such
// sockets never match.
int port_of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

// Calls `act` on this process's server-side sockets on `server_port` (only the one whose peer
// is `client_port`, when given). cpp-httplib does not hand out its sockets, so they are found by
// their addresses.
template <class Act>
void for_each_connection(int server_port, std::optional<int> client_port, Act act) {
    // Each entry is named by a descriptor number; the iterator's own directory descriptor shows up
    // too and fails getsockname below.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t local_size = sizeof local;
        socklen_t peer_size = sizeof peer;
        // Non-sockets fail getsockname, and the listening socket has no peer and fails
        // getpeername, so only connected sockets go on.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0) {
            continue;
        }
        // A test's own client sockets in this process have `server_port` as their peer port, not
        // their local one, so only server-side sockets match.
        if (port_of(local) == server_port && (!client_port || port_of(peer) == *client_port)) {
            act(fd);
        }
    }
}

void shut_down_connections(int server_port, std::optional<int> client_port) {
    // SHUT_RDWR sends the client an end of stream and ends cpp-httplib's reads, while the
    // descriptor stays open for cpp-httplib to close.
    for_each_connection(server_port, client_port, [](int fd) { shutdown(fd, SHUT_RDWR); });
}

// What a reply cut inside its head, or not HTTP at all, sends: written past cpp-httplib, which
// only writes whole replies.
std::string head_start(const Reply& reply) {
    // Raw bytes take precedence over any head cut.
    if (reply.raw) {
        return *reply.raw;
    }
    // The reason phrase is arbitrary; status 500 cut after_status_line gives just "HTTP/1.1 500
    // Whatever\r\n".
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Whatever\r\n";
    if (reply.head_cut == HeadCut::inside_headers) {
        // Stops partway through a header name with no line end, so the header block is unfinished.
        head += "Content-Type: " + reply.content_type + "\r\nContent-Len";
    }
    // Both whole-header cuts write Content-Type and then the scripted headers, each ended by CRLF,
    // with no empty line after them.
    if (reply.head_cut == HeadCut::after_headers || reply.head_cut == HeadCut::after_a_line_of_blanks) {
        head += "Content-Type: " + reply.content_type + "\r\n";
        for (const auto& [name, value] : reply.headers) {
            head += name + ": " + value + "\r\n";
        }
    }
    if (reply.head_cut == HeadCut::after_a_line_of_blanks) {
        // A line holding a space is not the empty line that ends a header block.
        head += " \r\n";
    }
    return head;
}

// Resets the connection at once. cpp-httplib shuts a socket down in order before it closes it,
// so the socket is dropped from under it: /dev/null takes over its descriptor, and the last
// close of a socket that lingers for no time sends a reset.
void reset_connection(int server_port, int client_port) {
    // The abortive close needs the socket's last descriptor to go away; dup2 closes the socket and
    // keeps the number valid, so cpp-httplib's later writes and close on it reach /dev/null rather
    // than a reused descriptor.
    for_each_connection(server_port, client_port, [](int fd) {
        // A linger of zero seconds turns the final close into a reset instead of an orderly end.
        const linger abort{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, fd);
        ::close(null);
    });
}

// Header names describing the connection rather than the client's request; record drops them by
// their lowercased name.
constexpr std::array<std::string_view, 4> pseudo_headers{"remote_addr", "remote_port", "local_addr", "local_port"};

// Copies what tests inspect; `client_port` is the peer's port, which tells connections apart for
// FakeTracker::connections.
RecordedRequest record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    recorded.body = request.body;
    recorded.client_port = request.remote_port;
    for (const auto& [name, value] : request.headers) {
        const auto lowered = quillet_client::text::lower_ascii(name);
        if (std::find(pseudo_headers.begin(), pseudo_headers.end(), lowered) == pseudo_headers.end()) {
            recorded.headers.emplace_back(name, value);
        }
    }
    for (const auto& [name, part] : request.files) {
        // Parts are taken in the order request.files iterates them.
        recorded.parts.push_back({part.name, part.filename, part.content_type, part.content});
    }
    return recorded;
}

// The top-level elements of a JSON array text, as slices of it; none when it is no array.
std::optional<std::vector<std::string_view>> array_elements(std::string_view text) {
    // Walks the text once, tracking nesting depth and strings, and cuts at commas and the closing
    // bracket at depth 0; `[1, {"a":[2,3]}, "x]"]` gives `1`, `{"a":[2,3]}` and `"x]"`.
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t at = 0;
    while (at < text.size() && is_space(text[at])) {
        ++at;
    }
    // Any text whose first non-space character is not `[` (an object, say) is not paged.
    if (at == text.size() || text[at] != '[') {
        return std::nullopt;
    }
    std::vector<std::string_view> elements;
    std::size_t start = ++at;
    int depth = 0;
    bool in_string = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            if (c == '\\') {
                // Skips the escaped character, so `\"` does not end the string.
                ++at;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ',' || c == ']')) {
            auto element = text.substr(start, at - start);
            while (!element.empty() && is_space(element.front())) {
                element.remove_prefix(1);
            }
            while (!element.empty() && is_space(element.back())) {
                element.remove_suffix(1);
            }
            // Dropping empty slices makes `[]` give no elements rather than one empty one.
            if (!element.empty()) {
                elements.push_back(element);
            }
            start = at + 1;
            if (c == ']') {
                return elements;
            }
        }
    }
    // Reached when no closing bracket at depth 0 is found; the body is then left unpaged.
    return std::nullopt;
}

// The whole value must parse as an unsigned decimal: "10x", "-1", "" or an overflowing value give
// nullopt and count as absent.
std::optional<std::size_t> number_param(const httplib::Request& request, const char* name) {
    if (!request.has_param(name)) {
        return std::nullopt;
    }
    const std::string value = request.get_param_value(name);
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc{} && end == value.data() + value.size() ? std::optional(number) : std::nullopt;
}

// The tracker's answer to a collection read without `$top`.
constexpr std::size_t unpaged_limit = 42;

// Only successful GET replies with a JSON content type ("application/json; charset=utf-8"
// included) whose body is an array are paged. With 50 elements, `$skip=45` and `$top=10` give
// elements 45 to 49; with no `$top`, 100 elements give the first 42; with ignore_skip, `$skip` is
// read as 0.
void page_reply(const httplib::Request& request, Reply& reply) {
    if (reply.paging == Paging::none || request.method != "GET" || reply.status < 200 || reply.status > 299 ||
        !reply.content_type.starts_with("application/json")) {
        return;
    }
    const auto elements = array_elements(reply.body);
    if (!elements) {
        return;
    }
    const std::size_t skip =
        reply.paging == Paging::ignore_skip ? 0 : std::min(number_param(request, "$skip").value_or(0), elements->size());
    const std::size_t top = std::min(number_param(request, "$top").value_or(unpaged_limit), elements->size() - skip);
    // The rebuilt body joins the kept slices with bare commas, so whitespace between elements is
    // not kept.
    std::string body = "[";
    for (std::size_t n = skip; n < skip + top; ++n) {
        body += n == skip ? "" : ",";
        body += (*elements)[n];
    }
    reply.body = body + "]";
}

void clear_proxy_variables() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(name);
    }
}

}  // namespace

// The content type stays at the struct's default, application/json.
Reply Reply::json(std::string body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

Reply Reply::text(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.content_type = "text/plain";
    return reply;
}

// No body; the status and Location header carry the redirect.
Reply Reply::redirect(std::string location, int status) {
    Reply reply;
    reply.status = status;
    reply.content_type = "text/plain";
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// handle checks drop_connection before anything else in the reply is used, so the other fields do
// not matter.
Reply Reply::dropped() {
    Reply reply;
    reply.drop_connection = true;
    return reply;
}

// Works on a copy, so `head_cut(Reply::json(...), cut)` composes in one expression.
Reply head_cut(Reply reply, HeadCut cut) {
    reply.head_cut = cut;
    return reply;
}

// Both sides are lowercased, so "content-type" finds "Content-Type"; the scan keeps arrival order,
// so the first of repeated headers wins.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    const std::string wanted = quillet_client::text::lower_ascii(name);
    for (const auto& [key, value] : headers) {
        if (quillet_client::text::lower_ascii(key) == wanted) {
            return value;
        }
    }
    return std::nullopt;
}

struct FakeTracker::State {
    // Queued replies are used once each, first in first out; the standing responder answers every
    // request after the queue runs dry.
    struct Route {
        std::deque<Reply> queued;
        Responder standing;
    };

    httplib::Server server;
    std::thread listener;
    // 0 until the constructor binds; the descriptor search and url() rely on it afterwards.
    int port = 0;

    // Guards everything below it, including `stopping`.
    mutable std::mutex mutex;
    std::condition_variable stopping_changed;
    bool stopping = false;
    // Keyed by exact method and decoded path; the query plays no part.
    std::map<std::pair<std::string, std::string>, Route> routes;
    Responder default_responder = [](const RecordedRequest&) {
        return Reply::json(R"({"error":"Not Found","error_description":"Entity not found"})", 404);
    };
    ReplyFilter filter;
    Gate gate;
    // Holds every request, including those a gate answers.
    std::vector<RecordedRequest> log;

    // Logging comes before the gate so that gate-answered requests appear in requests(). The gate
    // is copied and called without the lock, so a gate that scripts the tracker does not wait on a
    // mutex it already holds.
    Reply next_reply(const RecordedRequest& request) {
        std::unique_lock lock(mutex);
        log.push_back(request);
        if (const Gate keeper = gate) {
            lock.unlock();
            if (std::optional<Reply> reply = keeper(request)) {
                return std::move(*reply);
            }
            // Relocked because routes may have changed while the gate ran.
            lock.lock();
        }
        const auto found = routes.find({request.method, request.path});
        if (found == routes.end()) {
            return answer_by_default(lock, request);
        }
        Route& route = found->second;
        if (!route.queued.empty()) {
            Reply reply = std::move(route.queued.front());
            route.queued.pop_front();
            return reply;
        }
        if (route.standing) {
            // Copied so the route can be replaced while this responder runs unlocked.
            Responder responder = route.standing;
            lock.unlock();
            return responder(request);
        }
        return answer_by_default(lock, request);
    }

    // The caller must hold `lock`; it is released before the responder runs, for the same reason
    // as with the gate.
    Reply answer_by_default(std::unique_lock<std::mutex>& lock, const RecordedRequest& request) {
        Responder responder = default_responder;
        lock.unlock();
        return responder(request);
    }

    ReplyFilter current_filter() {
        const std::lock_guard lock(mutex);
        return filter;
    }

    // False when the tracker is being stopped during the wait.
    bool wait(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns it: true as soon as `stopping` is set, even
        // beforehand, so this returns false then and true only after the full delay.
        return !stopping_changed.wait_for(lock, delay, [this] { return stopping; });
    }

    // The bytes go straight onto the server-side socket found by the client's port; the handler
    // returns with the response untouched, so what cpp-httplib writes afterwards meets a socket
    // already shut down or replaced.
    void send_head_start_and_close(int client_port, const Reply& reply) {
        const std::string head = head_start(reply);
        for_each_connection(port, client_port, [&head](int fd) {
            // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE in the test
            // process.
            static_cast<void>(::send(fd, head.data(), head.size(), MSG_NOSIGNAL));
        });
        if (reply.silence_before_close.count() > 0) {
            // The result is ignored: whether the silence ran out or the tracker is stopping, the
            // connection is closed next.
            static_cast<void>(wait(reply.silence_before_close));
        }
        if (reply.reset_after_head) {
            reset_connection(port, client_port);
        } else {
            shut_down_connections(port, client_port);
        }
    }

    // Half the body, then the reply's fault: a close, a reset, or a stall before the rest.
    // A provider that fails makes cpp-httplib close the connection.
    void send_in_halves(const Reply& reply, int client_port, httplib::Response& response) {
        // An 11-byte body goes out as 5 bytes, then (after a stall) 6.
        const std::size_t half = reply.body.size() / 2;
        // The lambda holds its own copy of the reply, since the provider runs after handle has
        // returned.
        auto send = [this, reply, half, client_port](httplib::DataSink& sink) {
            sink.write(reply.body.data(), half);
            // With no stall (a short cut or a reset), or when stopping ends the stall, the
            // provider fails after the first half; a reset is made first so the client sees it
            // instead of a close.
            if (reply.stall_mid_body.count() == 0 || !wait(reply.stall_mid_body)) {
                if (reply.reset_mid_body) reset_connection(port, client_port);
                return false;
            }
            sink.write(reply.body.data() + half, reply.body.size() - half);
            return true;
        };
        if (reply.chunked) {
            // Chunked: the provider is asked once and marks the end itself once both halves are
            // out.
            response.set_chunked_content_provider(reply.content_type, [send](std::size_t, httplib::DataSink& sink) {
                if (!send(sink)) return false;
                sink.done();
                return true;
            });
        } else {
            // The Content-Length announces the whole body, so stopping after half leaves the reply
            // short.
            response.set_content_provider(reply.body.size(), reply.content_type,
                                          [send](std::size_t, std::size_t, httplib::DataSink& sink) { return send(sink); });
        }
    }

    // The body `body_repeats` times over, made as it is sent.
    static void send_repeated(const Reply& reply, httplib::Response& response) {
        // Body "abc" repeated 3 times gives size 9; at offset 7, `at` is 1 and min(2, 2) writes
        // "bc". handle only calls this with a non-empty body, so the modulo never divides by zero.
        const std::size_t size = reply.body.size() * reply.body_repeats;
        auto write_from = [body = reply.body, size](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t at = offset % body.size();
            return sink.write(body.data() + at, std::min(size - offset, body.size() - at));
        };
        if (reply.chunked) {
            response.set_chunked_content_provider(reply.content_type, [write_from, size](std::size_t offset, httplib::DataSink& sink) {
                // The offset counts bytes already sent; once it reaches `size` the chunked stream
                // is ended.
                if (offset < size) return write_from(offset, sink);
                sink.done();
                return true;
            });
        } else {
            response.set_content_provider(size, reply.content_type, [write_from](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return write_from(offset, sink);
            });
        }
    }

    // One byte per call, each after waiting `drip`: a 3-byte body with 100 ms takes about 300 ms.
    // A stop during a wait fails the provider and ends the reply early.
    void send_dripping(const Reply& reply, httplib::Response& response) {
        response.set_content_provider(reply.body.size(), reply.content_type,
                                      [this, reply](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          return wait(reply.drip) && sink.write(reply.body.data() + offset, 1);
                                      });
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        // Order matters: paging comes before the filter, so the filter sees the paged reply.
        const RecordedRequest recorded = record(request);
        Reply reply = next_reply(recorded);
        page_reply(request, reply);
        if (const ReplyFilter filter = current_filter()) {
            reply = filter(recorded, std::move(reply));
        }
        // The delay is checked before the drop, so a tracker stopped during the delay drops the
        // connection instead of answering.
        if (reply.delay.count() > 0 && !wait(reply.delay)) {
            reply.drop_connection = true;
        }
        if (reply.drop_connection) {
            shut_down_connections(port, request.remote_port);
            return;
        }
        // Head cuts and raw bytes bypass cpp-httplib's reply entirely, so status and headers are
        // not set here.
        if (reply.head_cut != HeadCut::none || reply.raw) {
            send_head_start_and_close(request.remote_port, reply);
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            response.set_header(name, value);
        }
        // Checked before repetition and dripping, so a reply that also asks for those gets only
        // the half-body fault.
        if (reply.cut_body_short || reply.reset_mid_body || reply.stall_mid_body.count() > 0) {
            send_in_halves(reply, request.remote_port, response);
            return;
        }
        // An empty body is never repeated or dripped; it falls through to the plain paths below.
        if (reply.body_repeats != 1 && !reply.body.empty()) {
            send_repeated(reply, response);
            return;
        }
        if (reply.drip.count() > 0 && !reply.body.empty()) {
            send_dripping(reply, response);
            return;
        }
        if (reply.chunked) {
            // The whole body goes out as one chunk followed by the end marker.
            response.set_chunked_content_provider(reply.content_type,
                                                  [body = reply.body](std::size_t, httplib::DataSink& sink) {
                                                      sink.write(body.data(), body.size());
                                                      sink.done();
                                                      return true;
                                                  });
            return;
        }
        response.set_content(reply.body, reply.content_type);
    }
};

// The proxy variables are cleared before anything can send a request through them.
FakeTracker::FakeTracker(int port) : state_(std::make_unique<State>()) {
    clear_proxy_variables();
    State& state = *state_;
    // A high limit keeps many requests on one connection, so connections() reflects what the
    // client reuses rather than the server's cap.
    state.server.set_keep_alive_max_count(100000);
    // Without Nagle's delay, small writes such as dripped bytes and half bodies leave at once.
    state.server.set_tcp_nodelay(true);
    // Captures the heap-held State by reference; the destructor joins the listener before State
    // goes away.
    auto handler = [&state](const httplib::Request& request, httplib::Response& response) {
        state.handle(request, response);
    };
    // A regex matching every path, so all requests reach handle and routing is done by the
    // tracker's own map.
    const std::string any = ".*";
    state.server.Get(any, handler);
    state.server.Post(any, handler);
    state.server.Put(any, handler);
    state.server.Patch(any, handler);
    state.server.Delete(any, handler);
    if (port == 0) {
        state.port = state.server.bind_to_any_port("127.0.0.1");
    } else if (state.server.bind_to_port("127.0.0.1", port)) {
        state.port = port;
    }
    // Covers both failures: bind_to_any_port's negative result and a failed bind_to_port, which
    // leaves `port` at 0.
    if (state.port <= 0) {
        throw std::runtime_error("fake tracker: cannot listen on 127.0.0.1");
    }
    // listen_after_bind blocks serving requests until server.stop() is called.
    state.listener = std::thread([&state] { state.server.listen_after_bind(); });
    // A stop before the server runs would be lost and leave the listener blocked for good.
    while (!state.server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Order matters: waking scripted waits first lets handlers finish, stop() ends the listener's
// loop, and shutting connections frees workers before the join.
FakeTracker::~FakeTracker() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->stopping_changed.notify_all();
    state_->server.stop();
    // Idle keep-alive connections would otherwise hold the worker threads until they time out.
    shut_down_connections(state_->port, std::nullopt);
    state_->listener.join();
}

std::string FakeTracker::url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

int FakeTracker::port() const { return state_->port; }

void FakeTracker::queue(std::string method, std::string path, Reply reply) {
    const std::lock_guard lock(state_->mutex);
    // operator[] creates the route on first use; replies queue behind any already there.
    state_->routes[{std::move(method), std::move(path)}].queued.push_back(std::move(reply));
}

void FakeTracker::answer(std::string method, std::string path, Reply reply) {
    // Wraps the reply in a responder that hands back a copy on every request.
    answer(std::move(method), std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeTracker::answer(std::string method, std::string path, Responder responder) {
    const std::lock_guard lock(state_->mutex);
    state_->routes[{std::move(method), std::move(path)}].standing = std::move(responder);
}

void FakeTracker::set_default(Reply reply) {
    set_default([reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeTracker::set_default(Responder responder) {
    const std::lock_guard lock(state_->mutex);
    state_->default_responder = std::move(responder);
}

void FakeTracker::set_filter(ReplyFilter filter) {
    const std::lock_guard lock(state_->mutex);
    state_->filter = std::move(filter);
}

void FakeTracker::set_gate(Gate gate) {
    const std::lock_guard lock(state_->mutex);
    state_->gate = std::move(gate);
}

std::vector<RecordedRequest> FakeTracker::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->log;
}

// Filters a copy of the log, matching the decoded path exactly.
std::vector<RecordedRequest> FakeTracker::requests(std::string_view method, std::string_view path) const {
    std::vector<RecordedRequest> matching;
    for (RecordedRequest& request : requests()) {
        if (request.method == method && request.path == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

// Counts distinct client ports in the log, so a later connection that reuses a port counts once.
std::size_t FakeTracker::connections() const {
    std::set<int> ports;
    for (const RecordedRequest& request : requests()) {
        ports.insert(request.client_port);
    }
    return ports.size();
}

}  // namespace qlt::testing
