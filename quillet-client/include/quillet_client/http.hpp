#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quillet_client/error.hpp"
#include "quillet_client/secret.hpp"

// The low-level HTTP session: one connection cache reused by every request sent through it.
// The session follows redirects itself, one hop at a time and only from a header block that
// ended, at most 10 in a row, each hop's target resolved from the address that answered. It
// decides at every hop: the bearer token goes only to the request's own origin, the reach rule
// and the proxy of the hop's scheme apply. A GET or HEAD follows a 301, 302, 303, 307 or 308
// that has a Location to any http or https address. A write follows only a 307 or 308 to its
// own origin; any other redirect ends it with a TransportError. After a 303, with a Location or
// without one, that error says the change may have been made, since a server answers so a
// request it handled; after the others, that it was probably not made. Every other 3xx, and any
// other one without a Location, is a final status.
// A write, and each hop of it, goes on a connection opened for it and is sent once: once its
// request went out, any failure short of a complete final status (closed, cut, out of time, a
// reply that is not HTTP, a 2xx body that cannot be read) says the change may have been made.
// No User-Agent, no compression, and the only default headers are the ones the caller sets.
namespace quillet_client::http {

enum class Method { get, post, delete_, head };

struct Header {
    std::string name;
    std::string value;
};

// Content read as it is sent, so a large file never sits in memory whole.
class BodySource {
public:
    virtual ~BodySource() = default;
    // How many bytes the source gives in all.
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // Fills up to `capacity` bytes and returns how many; 0 only once size() bytes were given.
    // Throws when the content cannot be given as announced.
    [[nodiscard]] virtual std::size_t read(char* into, std::size_t capacity) = 0;
    // Starts again from the first byte, for a request sent anew (a followed redirect). Throws
    // when the content cannot be given again.
    virtual void rewind() = 0;
};

// One part of a multipart/form-data body, sent as a file with no content type of its own.
struct FilePart {
    std::string name;
    std::string file_name;
    std::shared_ptr<BodySource> content;
};

// Takes a reply body piece by piece as it arrives.
using BodySink = std::function<void(std::string_view chunk)>;

// Limits of one request. `WholeRequest` bounds everything from connecting to the last byte of
// the last hop, every redirect followed on the way included; `ConnectAndStall` bounds each hop's
// connecting and any stretch without progress, so large bodies can move.
struct NoLimit {};
struct WholeRequest {
    std::chrono::milliseconds limit;
};
struct ConnectAndStall {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds stall;
};
using Limits = std::variant<NoLimit, WholeRequest, ConnectAndStall>;

// Which addresses a request may reach, its own and every redirect's. `secure_only`: https, or
// plain http to a loopback host when the request began over plain http (an https request is
// never carried on to plain http); anything else ends the request before it is sent. Loopback
// hosts are then reached directly: a proxy would carry such traffic off the machine.
enum class Reach { any, secure_only };

// Whether a request that began at the address `start` may be sent on to `target`.
[[nodiscard]] bool within_reach(Reach reach, std::string_view start, std::string_view target);

// Ends the error of a write that went out and then failed: the tracker may have made the change,
// and sending it again could make it twice.
inline constexpr std::string_view change_may_have_been_made = "; the change may have been made, so check before you retry";

// The largest JSON reply read: past it a reply is refused rather than held in memory.
inline constexpr std::size_t json_reply_limit = std::size_t{128} * 1024 * 1024;

// How much of a failed reply's body (any final status outside 200-299) is read: enough for
// any message, and the rest is left unread.
inline constexpr std::size_t error_body_limit = std::size_t{64} * 1024;

struct Request {
    Method method = Method::get;
    std::string url;
    std::vector<Header> headers;
    std::optional<std::string> body;  // sent as is; a POST without one sends an empty body
    std::vector<FilePart> form;       // when not empty, the body is this multipart form
    // When set, the body of a 2xx final reply goes here instead of into Response::body.
    const BodySink* sink = nullptr;
    const SecretString* bearer_token = nullptr;  // "Authorization: Bearer ..." when set
    Limits limits = NoLimit{};
    Reach reach = Reach::any;
    // A 2xx reply body longer than this fails to read (at once when its Content-Length says so).
    std::optional<std::size_t> max_body;
};

struct Response {
    std::uint16_t status = 0;
    std::string final_url;        // where the reply came from, after redirects
    std::vector<Header> headers;  // of the final reply, in arrival order
    std::string body;
    // A failed reply's body went on past error_body_limit: `body` holds its start.
    bool body_cut = false;
    // Set when the status and headers arrived but reading the body failed; `body` then holds
    // whatever arrived.
    std::exception_ptr body_error;

    // The first header of this name (any case), its value without surrounding white space.
    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

// Sending failed before a reply status and its whole header block arrived: connection, TLS,
// timeout, a reply cut inside its headers or not HTTP, redirect limit, unusable address. The text never
// holds request headers.
class TransportError : public Error {
public:
    using Error::Error;
};

// The status code and its standard reason phrase ("401 Unauthorized"), or "<unknown status
// code>" after the number when it has none.
[[nodiscard]] std::string status_text(std::uint16_t status);

// Proxy settings for one request, from the proxy environment variables.
struct ProxySettings {
    std::string proxy;     // empty: connect directly
    std::string no_proxy;  // hosts that bypass the proxy
};

// The proxy for an address with this scheme: "<scheme>_proxy", then "all_proxy"; each name in
// lower case first, then upper case; unset and empty variables are skipped. `environment` holds
// "NAME=value" entries up to a null pointer, as `environ` does; of two entries of one name the
// first counts.
[[nodiscard]] ProxySettings proxy_settings_for(std::string_view scheme, const char* const* environment);

class Session {
public:
    // Throws quillet_client::Error when the HTTP library cannot be initialised.
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sends one request and reads its reply whole. Throws TransportError when no reply status
    // arrived; a body that fails to read is reported in Response::body_error instead. An
    // exception thrown by a body source or sink ends the transfer and comes out unchanged.
    [[nodiscard]] Response send(const Request& request);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace quillet_client::http
