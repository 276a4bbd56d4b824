#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlt::testing {

// How the body of a 2xx JSON-array reply to a GET is cut to the request's `$top` and `$skip`.
enum class Paging {
    tracker,      // as the tracker does: `$skip`, then `$top`; at most 42 entities without `$top`
    ignore_skip,  // a tracker or proxy that drops `$skip`: always from the first entity
    none,         // the body as given (a responder that pages itself, or an overfull page)
};

// Where a reply stops before its header block ends, the connection then closed.
enum class HeadCut {
    none,
    after_status_line,  // the status line only
    inside_headers,     // the status line and some headers, the last of them unfinished
    after_headers,      // the status line and every header whole, without the empty line that ends them
    after_a_line_of_blanks,  // as after_headers, then a line holding a space, which does not end them
};

// One scripted reply of the fake tracker.
struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // wait before answering
    bool drop_connection = false;        // close the connection without any reply
    HeadCut head_cut = HeadCut::none;
    std::optional<std::string> raw;      // these bytes instead of an HTTP reply, then a close
    // With a head cut or raw bytes: how long the connection stays silent before it closes.
    std::chrono::milliseconds silence_before_close{0};
    bool reset_after_head = false;       // with a head cut or raw bytes: reset instead of closing
    bool cut_body_short = false;         // send the headers and half the body, then close
    bool reset_mid_body = false;         // send the headers and half the body, then reset the connection
    std::chrono::milliseconds stall_mid_body{0};  // pause after half the body, then send the rest
    bool chunked = false;                // no Content-Length: the body comes in chunks
    std::size_t body_repeats = 1;        // the body is sent this many times over, never held whole
    std::chrono::milliseconds drip{0};   // the body goes out a byte at a time, this long apart
    Paging paging = Paging::tracker;

    [[nodiscard]] static Reply json(std::string body, int status = 200);
    [[nodiscard]] static Reply text(int status, std::string body);
    [[nodiscard]] static Reply redirect(std::string location, int status = 302);
    [[nodiscard]] static Reply dropped();
};

// `reply` with its head cut at `cut`.
[[nodiscard]] Reply head_cut(Reply reply, HeadCut cut);

struct RecordedPart {
    std::string name;
    std::string file_name;
    std::string content_type;  // empty when the part had none
    std::string content;
};

// One request as the fake tracker received it.
struct RecordedRequest {
    std::string method;
    std::string target;  // the raw request target: path and query, as sent
    std::string path;    // the decoded path, without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                  // empty for multipart bodies, whose parts are below
    std::vector<RecordedPart> parts;   // multipart/form-data parts, ordered by name
    int client_port = 0;               // tells connections apart

    // The first header of this name, any case.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

using Responder = std::function<Reply(const RecordedRequest&)>;
// Turns the reply a request was given into the one sent.
using ReplyFilter = std::function<Reply(const RecordedRequest&, Reply)>;
// Stands before the routes: a request it answers never reaches them.
using Gate = std::function<std::optional<Reply>(const RecordedRequest&)>;

// An HTTP server on 127.0.0.1 with an ephemeral port, answering as each test scripts it.
// Routes are (method, path without query). A request takes the next queued reply of its route;
// when the queue is empty, the route's standing answer; without one, the default reply
// (404 with a JSON error). A JSON array answering a GET is paged as the reply's `paging` says,
// so a scripted collection behaves like the tracker's. Every request is logged.
// Making one clears the proxy variables of this process, so that requests sent from it reach
// the fake directly whatever proxy the developer's shell names; a test that wants a proxy sets
// it afterwards.
class FakeTracker {
public:
    // Port 0 picks a free one.
    explicit FakeTracker(int port = 0);
    ~FakeTracker();
    FakeTracker(const FakeTracker&) = delete;
    FakeTracker& operator=(const FakeTracker&) = delete;

    // "http://127.0.0.1:<port>", without a trailing slash.
    [[nodiscard]] std::string url() const;
    [[nodiscard]] int port() const;

    void queue(std::string method, std::string path, Reply reply);
    void answer(std::string method, std::string path, Reply reply);
    void answer(std::string method, std::string path, Responder responder);
    void set_default(Reply reply);
    void set_default(Responder responder);
    // Every reply, scripted or default and already paged, passes `filter` before it is sent.
    void set_filter(ReplyFilter filter);
    // Every request, once logged, meets `gate` first; the requests it lets by go on to the routes.
    void set_gate(Gate gate);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    // Requests of one route, in arrival order.
    [[nodiscard]] std::vector<RecordedRequest> requests(std::string_view method, std::string_view path) const;
    // Distinct client connections that carried requests.
    [[nodiscard]] std::size_t connections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qlt::testing
