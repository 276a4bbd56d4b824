// The HTTP session over libcurl's easy interface.
#include "quillet_client/http.hpp"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "quillet_client/text.hpp"
#include "quillet_client/url.hpp"

namespace quillet_client {

namespace {

void ensure_curl_initialised() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw Error(std::string("the HTTP client cannot be initialised: ") + curl_easy_strerror(result));
    }
}

// Runs on every header line, so a plain loop rather than a search for any of a set.
std::string_view trim_white(std::string_view text) {
    const auto is_white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HTTP session

namespace http {

namespace {

constexpr long max_redirects = 10;
constexpr long streamed_buffer_size = 512L * 1024;
constexpr std::uint64_t body_room_cap = 1024 * 1024;
constexpr std::size_t expected_header_count = 8;  // room made at once for a reply's headers

// The standard reason phrases of HTTP status codes.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 61> reason_phrases = {{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
}};

std::string_view reason_phrase(std::uint16_t status) {
    for (const auto& [code, phrase] : reason_phrases) {
        if (code == status) {
            return phrase;
        }
    }
    return "<unknown status code>";
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
// A header list may carry the token, so its text is wiped before it is freed.
struct SlistDeleter {
    void operator()(curl_slist* list) const {
        for (curl_slist* line = list; line != nullptr; line = line->next) {
            OPENSSL_cleanse(line->data, std::strlen(line->data));
        }
        curl_slist_free_all(list);
    }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

std::string_view method_name(Method method) {
    switch (method) {
        case Method::get: return "GET";
        case Method::post: return "POST";
        case Method::delete_: return "DELETE";
        case Method::head: return "HEAD";
    }
    return {};
}

// Where a hop's reply is in its header blocks. A block is a status line, its header lines and
// the line that ends it; interim (1xx) blocks may come before the final one.
enum class HeaderState {
    awaiting_status_line,
    inside_block,
    interim_block_ended,  // the next line is the status line of another block
    final_block_ended,    // or a redirect's, which ends the transfer; later lines are trailers
};

// What arrives for one request, one hop of it. Headers of interim replies (1xx) are dropped when
// the next status line starts.
struct Reply {
    CURL* handle = nullptr;
    Method method = Method::get;
    std::vector<Header> headers;
    HeaderState header_state = HeaderState::awaiting_status_line;
    long final_status = 0;  // once the final block ended
    std::string body;
    std::optional<std::size_t> max_body;
    bool body_too_large = false;
    bool body_cut = false;  // a failed reply's body reached error_body_limit
    const BodySink* sink = nullptr;
    std::exception_ptr callback_error;  // a body source or sink failed
    bool secure_only = false;     // every address reached is checked by the reach rule
    std::string refused_address;  // set when the reach rule stopped the request
    std::string_view start;       // the request's own address
    std::string unfollowed_redirect;  // why a redirect was not followed
    std::string redirect_target;      // where the session sends the request next
    // What a time-out of this hop says instead of libcurl's words, which name only its share.
    std::optional<std::string> time_out_text;
};

bool is_success(long status) { return status >= 200 && status <= 299; }

std::optional<std::string_view> location_of(const std::vector<Header>& headers) {
    for (const Header& h : headers) {
        if (text::equal_ascii_case_insensitive(h.name, "location")) {
            return std::string_view(h.value);
        }
    }
    return std::nullopt;
}

std::string scheme_of(std::string_view address) {
    const auto end = address.find("://");
    return end == std::string_view::npos ? std::string() : text::lower_ascii(address.substr(0, end));
}

bool is_write(Method method) { return method != Method::get && method != Method::head; }

// The redirects the session takes, their bodies never read: a 301, 302, 303, 307 or 308 with a
// Location, and a write's 303 without one, which still answers a request the server handled.
// Any other 3xx, or any other one without a Location, is a final status.
bool is_redirect(const Reply& reply, long status) {
    const bool followed_status = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return followed_status && (location_of(reply.headers) || (status == 303 && is_write(reply.method)));
}

// Whether `target` is on the origin of `start`, the only one that gets a write or the token.
bool on_origin_of(std::string_view start, std::string_view target) {
    const std::optional<std::string> origin = url::origin_of(target);
    return origin && origin == url::origin_of(start);
}

// The address of the hop in flight: where it is sent, and what answers it.
std::string hop_address(CURL* handle) {
    char* address = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &address);
    return address != nullptr ? address : "";
}

bool is_web_address(std::string_view address) {
    const std::string scheme = scheme_of(address);
    return scheme == "http" || scheme == "https";
}

// Whether the request follows a redirect of `status` to `target`. A read does wherever it leads,
// keeping GET or HEAD, but only to http or https. A write does only on a 307 or 308, which keep
// its method and body, and only to its own origin, the one the tracker answers on.
bool follows(const Reply& reply, long status, const std::string& target) {
    if (!is_web_address(target)) {
        return false;
    }
    return !is_write(reply.method) || ((status == 307 || status == 308) && on_origin_of(reply.start, target));
}

// A refused Location as its refusal shows it: a tab, which text::sanitize lets through for
// tables, is escaped like any other control character.
std::string shown_target(std::string_view address) {
    std::string shown;
    for (const char c : url::for_display(address)) {
        if (c == '\t') {
            shown += text::escape(c);
        } else {
            shown += c;
        }
    }
    return shown;
}

// Where a redirect's `location` points, resolved to `target` (nothing: it is no address), in
// words true of that target.
std::string pointed_to(const std::optional<std::string>& target, std::string_view location) {
    const std::string_view unusable = !target                     ? ", which is not an address qlt can use"
                                      : !is_web_address(*target) ? ", which is not an http or https address"
                                                                 : "";
    return fmt::format(" to {}{}", shown_target(target ? std::string_view(*target) : location), unusable);
}

// Why a redirect from `answered` is not followed; only a write's 303 comes without a `location`.
// A write answered by a 303, with a Location or without, was handled, so the change may have
// been made. Only a write sent on to another web address gets the advice to set the instance's
// URL.
std::string why_not_followed(const Reply& reply, long status, const std::string& answered,
                             const std::optional<std::string>& target, std::optional<std::string_view> location) {
    const std::string where = location ? pointed_to(target, *location) : " and no Location";
    if (!is_write(reply.method)) {
        return fmt::format("{} redirected{}", url::for_display(answered), where);
    }
    const std::string refused = fmt::format("the tracker answered {} {} with {}{}{}", method_name(reply.method),
                                            url::for_display(answered), status, where,
                                            location ? "; qlt did not follow it" : "");
    if (status == 303) {
        return refused + std::string(change_may_have_been_made);
    }
    const bool elsewhere = target && is_web_address(*target) && target != url::resolved_reference(answered, "");
    return fmt::format("{}, so the change was probably not made{}", refused,
                       elsewhere ? "; set the instance's URL to the address the tracker redirects to" : "");
}

// Takes the redirect whose header block just ended: where the session sends the request next,
// or why it does not.
void take_redirect(Reply& reply, long status) {
    const std::string answered = hop_address(reply.handle);
    const std::optional<std::string_view> location = location_of(reply.headers);
    const std::optional<std::string> target =
        location ? url::resolved_reference(answered, std::string(*location)) : std::nullopt;
    if (target && follows(reply, status, *target)) {
        reply.redirect_target = *target;
        return;
    }
    reply.unfollowed_redirect = why_not_followed(reply, status, answered, target, location);
}

// A success body's announced length: over the limit, the body is refused before it is read;
// otherwise a body kept in memory gets room for it at once (up to a cap, as the length is only
// the server's word) instead of growing piece by piece.
bool accepts_announced_body(Reply& reply, long status) {
    if (!is_success(status) || reply.method == Method::head) {
        return true;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(reply.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0) {
        return true;
    }
    const auto announced = static_cast<std::uint64_t>(length);
    if (reply.max_body && announced > *reply.max_body) {
        return false;
    }
    if (reply.sink == nullptr) {
        reply.body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(announced, body_room_cap)));
    }
    return true;
}

// Ends the header block of the status line before it, as libcurl ends it: returns false when the
// transfer stops there (a redirect the session sends on itself, a body refused for its size).
bool end_header_block(Reply& reply) {
    long status = 0;
    curl_easy_getinfo(reply.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) {
        reply.header_state = HeaderState::interim_block_ended;
        return true;
    }
    reply.header_state = HeaderState::final_block_ended;
    if (is_redirect(reply, status)) {
        take_redirect(reply, status);
        return false;  // its body is never read
    }
    reply.final_status = status;
    if (!accepts_announced_body(reply, status)) {
        reply.body_too_large = true;
        return false;
    }
    return true;
}

// A line that begins with a blank continues the header before it (obsolete line folding).
void add_header_line(Reply& reply, std::string_view line) {
    if (line.front() == ' ' || line.front() == '\t') {
        const std::string_view more = trim_white(line);
        if (!reply.headers.empty() && !more.empty()) {
            std::string& value = reply.headers.back().value;
            value.append(value.empty() ? "" : " ").append(more);
        }
        return;
    }
    const std::string_view content = trim_white(line);
    if (const auto colon = content.find(':'); colon != std::string_view::npos) {
        reply.headers.push_back(
            {std::string(content.substr(0, colon)), std::string(trim_white(content.substr(colon + 1)))});
    }
}

// libcurl hands over every line of every block: interim (1xx) ones, the final one, and the
// trailers of a chunked body after it, which are not headers of the reply.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& reply = *static_cast<Reply*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    if (line.empty()) {
        return length;
    }
    switch (reply.header_state) {
        case HeaderState::awaiting_status_line:
        case HeaderState::interim_block_ended:
            reply.headers.clear();
            reply.headers.reserve(expected_header_count);
            reply.header_state = HeaderState::inside_block;
            return length;
        case HeaderState::inside_block:
            if (line.front() == '\r' || line.front() == '\n') {
                return end_header_block(reply) ? length : 0;
            }
            add_header_line(reply, line);
            return length;
        case HeaderState::final_block_ended: return length;
    }
    return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& reply = *static_cast<Reply*>(user);
    const std::size_t length = size * count;
    if (reply.sink != nullptr && is_success(reply.final_status)) {
        try {
            (*reply.sink)(std::string_view(data, length));
        } catch (...) {
            reply.callback_error = std::current_exception();
            return 0;  // libcurl stops reading
        }
        return length;
    }
    if (!is_success(reply.final_status)) {
        // Only the start of a failed reply's body is kept for its message; the rest is left unread.
        const std::size_t kept = std::min(length, error_body_limit - reply.body.size());
        reply.body.append(data, kept);
        reply.body_cut = kept < length;
        return reply.body_cut ? 0 : length;
    }
    if (reply.max_body && length > *reply.max_body - reply.body.size()) {
        reply.body_too_large = true;
        return 0;  // libcurl stops reading
    }
    reply.body.append(data, length);
    return length;
}

std::string too_large_text(std::size_t limit) {
    constexpr std::size_t mebibyte = 1024 * 1024;
    return limit % mebibyte == 0
               ? fmt::format("the reply is larger than the limit of {} bytes ({} MiB)", limit, limit / mebibyte)
               : fmt::format("the reply is larger than the limit of {} bytes", limit);
}

// Runs once a connection stands, before each hop is sent: the request's own and every redirect's.
int on_connected(void* user, char*, char*, int, int) {
    auto& reply = *static_cast<Reply*>(user);
    if (!reply.secure_only) {
        return CURL_PREREQFUNC_OK;
    }
    const std::string target = hop_address(reply.handle);
    if (within_reach(Reach::secure_only, reply.start, target)) {
        return CURL_PREREQFUNC_OK;
    }
    reply.refused_address = target;
    return CURL_PREREQFUNC_ABORT;
}

// Names and file names inside Content-Disposition, escaped as browsers do.
std::string disposition_quoted(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "%22"; break;
            case '\r': quoted += "%0D"; break;
            case '\n': quoted += "%0A"; break;
            default: quoted += c;
        }
    }
    return quoted;
}

std::string random_boundary() {
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string boundary = "------------------------";
    for (int i = 0; i < 24; ++i) {
        boundary += "0123456789abcdef"[digit(source)];
    }
    return boundary;
}

// A multipart/form-data body handed to libcurl piece by piece: the part headers from memory,
// each part's content from its source as it is sent.
class MultipartBody {
public:
    explicit MultipartBody(const std::vector<FilePart>& parts) {
        const std::string boundary = random_boundary();
        content_type_ = "multipart/form-data; boundary=" + boundary;
        std::string text;
        for (const FilePart& part : parts) {
            text += "--" + boundary + "\r\n";
            text += "Content-Disposition: form-data; name=\"" + disposition_quoted(part.name) + "\"; filename=\"" +
                    disposition_quoted(part.file_name) + "\"\r\n\r\n";
            segments_.push_back({std::exchange(text, {}), nullptr});
            segments_.push_back({{}, part.content.get()});
            text = "\r\n";
        }
        text += "--" + boundary + "--\r\n";
        segments_.push_back({std::move(text), nullptr});
        for (const Segment& segment : segments_) {
            size_ += segment.source != nullptr ? segment.source->size() : segment.text.size();
        }
    }

    [[nodiscard]] const std::string& content_type() const { return content_type_; }
    [[nodiscard]] std::uint64_t size() const { return size_; }

    // Fills `into` from the current segment; 0 at the end of the body.
    std::size_t read(char* into, std::size_t capacity) {
        while (current_ < segments_.size()) {
            Segment& segment = segments_[current_];
            const std::size_t given = segment.source != nullptr ? from_source(segment, into, capacity)
                                                                : from_text(segment, into, capacity);
            if (given > 0) {
                return given;
            }
            ++current_;
            offset_ = 0;
        }
        return 0;
    }

    // Starts the body again from its first byte, for a request sent anew.
    void rewind() {
        for (const Segment& segment : segments_) {
            if (segment.source != nullptr) {
                segment.source->rewind();
            }
        }
        current_ = 0;
        offset_ = 0;
    }

private:
    struct Segment {
        std::string text;
        BodySource* source;
    };

    std::size_t from_text(const Segment& segment, char* into, std::size_t capacity) {
        const std::size_t given = std::min(capacity, segment.text.size() - offset_);
        std::copy_n(segment.text.data() + offset_, given, into);
        offset_ += given;
        return given;
    }

    std::size_t from_source(Segment& segment, char* into, std::size_t capacity) {
        const std::uint64_t left = segment.source->size() - offset_;
        const std::size_t given = segment.source->read(into, static_cast<std::size_t>(std::min<std::uint64_t>(capacity, left)));
        if (given == 0 && left > 0) {
            throw Error("a part's content ended before its announced size");
        }
        offset_ += given;
        return given;
    }

    std::string content_type_;
    std::vector<Segment> segments_;
    std::uint64_t size_ = 0;
    std::size_t current_ = 0;
    std::uint64_t offset_ = 0;
};

struct Upload {
    MultipartBody* body;
    Reply* reply;
};

// Set once per handle; a request without a multipart body has nothing to read.
std::size_t on_upload_read(char* into, std::size_t size, std::size_t count, void* user) {
    auto& upload = *static_cast<Upload*>(user);
    if (upload.body == nullptr) {
        return 0;
    }
    try {
        return upload.body->read(into, size * count);
    } catch (...) {
        upload.reply->callback_error = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

// libcurl asks for the body again from its start when it must send it anew.
int on_upload_seek(void* user, curl_off_t offset, int origin) {
    auto& upload = *static_cast<Upload*>(user);
    if (upload.body == nullptr || offset != 0 || origin != SEEK_SET) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    try {
        upload.body->rewind();
        return CURL_SEEKFUNC_OK;
    } catch (...) {
        upload.reply->callback_error = std::current_exception();
        return CURL_SEEKFUNC_FAIL;
    }
}

// The token's header line, held as a secret so that it is wiped once libcurl has its copy.
SecretString bearer_line(const SecretString& token) {
    constexpr std::string_view name = "Authorization: Bearer ";
    std::string line;
    line.reserve(name.size() + token.expose().size());  // no copy of the token left behind by growing
    line.append(name).append(token.expose());
    return SecretString(std::move(line));
}

HeaderList header_list(const std::vector<Header>& headers, const SecretString* token) {
    HeaderList list;
    auto append = [&list](const char* line) {
        curl_slist* extended = curl_slist_append(list.get(), line);
        if (extended == nullptr) {
            throw TransportError("out of memory while preparing request headers");
        }
        static_cast<void>(list.release());
        list.reset(extended);
    };
    if (token != nullptr) {
        append(bearer_line(*token).expose().data());
    }
    for (const Header& header : headers) {
        append((header.name + ": " + header.value).c_str());
    }
    append("Expect:");  // no 100-continue round trip before bodies
    return list;
}

template <class Value>
void set_option(CURL* handle, CURLoption option, Value value) {
    if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK) {
        throw TransportError(curl_easy_strerror(code));
    }
}

// What every request of a session has alike, set once when the handle is made: `reply` and
// `upload` are where the callbacks find the request in flight.
void apply_invariants(CURL* handle, char* error_text, Reply& reply, Upload& upload) {
    set_option(handle, CURLOPT_ERRORBUFFER, error_text);
    set_option(handle, CURLOPT_NOSIGNAL, 1L);
    // Ids travel in path segments; "." or ".." must not be folded into another address.
    set_option(handle, CURLOPT_PATH_AS_IS, 1L);
    set_option(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // The session follows redirects itself, from whole header blocks only: libcurl would follow
    // one whose block was cut, and take a write's body to another origin or turn it into a GET.
    set_option(handle, CURLOPT_FOLLOWLOCATION, 0L);
    set_option(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set_option(handle, CURLOPT_HEADERFUNCTION, on_header);
    set_option(handle, CURLOPT_HEADERDATA, &reply);
    set_option(handle, CURLOPT_WRITEFUNCTION, on_body);
    set_option(handle, CURLOPT_WRITEDATA, &reply);
    set_option(handle, CURLOPT_READFUNCTION, on_upload_read);
    set_option(handle, CURLOPT_READDATA, &upload);
    set_option(handle, CURLOPT_SEEKFUNCTION, on_upload_seek);
    set_option(handle, CURLOPT_SEEKDATA, &upload);
    set_option(handle, CURLOPT_PREREQFUNCTION, on_connected);
    set_option(handle, CURLOPT_PREREQDATA, &reply);
    // Set, even empty, so libcurl never reads the proxy environment by its own rules.
    set_option(handle, CURLOPT_PROXY, "");
    set_option(handle, CURLOPT_NOPROXY, "");
}

// libcurl's time limits but the whole request's, all given for every request, so none is
// inherited from another. The whole request's is given to each hop, as the time it has left.
struct TimeOptions {
    long connect_ms = 0;     // 0: libcurl's default
    long lowest_speed = 0;   // 0: no stall check
    long stall_seconds = 0;

    bool operator==(const TimeOptions&) const = default;
};

TimeOptions time_options(const Limits& limits) {
    TimeOptions options;
    if (const auto* split = std::get_if<ConnectAndStall>(&limits)) {
        options.connect_ms = static_cast<long>(split->connect.count());
        options.lowest_speed = 1;
        options.stall_seconds = static_cast<long>(
            std::max<long long>(std::chrono::ceil<std::chrono::seconds>(split->stall).count(), 1));
    }
    return options;
}

void apply_time_options(CURL* handle, const TimeOptions& options) {
    set_option(handle, CURLOPT_CONNECTTIMEOUT_MS, options.connect_ms);
    set_option(handle, CURLOPT_LOW_SPEED_LIMIT, options.lowest_speed);
    set_option(handle, CURLOPT_LOW_SPEED_TIME, options.stall_seconds);
}

// One WholeRequest limit spans every hop of its request, as it did when libcurl followed them:
// each hop gets what the ones before it left.
class WholeRequestClock {
public:
    explicit WholeRequestClock(const Limits& limits) {
        if (const auto* whole = std::get_if<WholeRequest>(&limits)) {
            limit_ = whole->limit;
            deadline_ = std::chrono::steady_clock::now() + whole->limit;
        }
    }

    // The next hop's CURLOPT_TIMEOUT_MS: 0 without a limit; nothing once less than 1 ms is left,
    // since libcurl reads 0 as no limit at all.
    [[nodiscard]] std::optional<long> next_hop_ms() const {
        if (!deadline_) {
            return 0L;
        }
        const auto left = std::chrono::floor<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
        if (left < std::chrono::milliseconds(1)) {
            return std::nullopt;
        }
        return static_cast<long>(left.count());
    }

    // What a request out of time says after `redirects` redirects: the whole limit, not the
    // last hop's share of it.
    [[nodiscard]] std::string timed_out_text(long redirects) const {
        std::string text = fmt::format("Operation timed out after {} milliseconds", limit_.count());
        if (redirects > 0) {
            text += fmt::format(", across {} redirect{}", redirects, redirects == 1 ? "" : "s");
        }
        return text;
    }

    // What a time-out of the hop after `redirects` redirects says; nothing where libcurl's own
    // words are true: without a whole limit, or on the request's first hop.
    [[nodiscard]] std::optional<std::string> hop_time_out_text(long redirects) const {
        if (!deadline_ || redirects == 0) {
            return std::nullopt;
        }
        return timed_out_text(redirects);
    }

private:
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::chrono::milliseconds limit_{0};
};

// The body is given in memory or read through `upload`; every option of both is set on every
// request, and the method last, since giving libcurl a body in memory makes the request a POST.
void apply_method(CURL* handle, Method method, const std::string* body, const Upload& upload) {
    const char* in_memory = nullptr;
    curl_off_t size = -1;  // -1: no body of a known size
    if (upload.body != nullptr) {
        size = static_cast<curl_off_t>(upload.body->size());
    } else if (body != nullptr) {
        in_memory = body->data();
        size = static_cast<curl_off_t>(body->size());
    } else if (method == Method::post) {
        in_memory = "";
        size = 0;
    }
    set_option(handle, CURLOPT_POSTFIELDS, in_memory);
    set_option(handle, CURLOPT_POSTFIELDSIZE_LARGE, size);
    set_option(handle, CURLOPT_CUSTOMREQUEST, method == Method::delete_ ? "DELETE" : nullptr);
    switch (method) {
        case Method::get: set_option(handle, CURLOPT_HTTPGET, 1L); break;
        case Method::head: set_option(handle, CURLOPT_NOBODY, 1L); break;
        case Method::delete_:
            if (in_memory == nullptr) set_option(handle, CURLOPT_HTTPGET, 1L);
            break;
        case Method::post: set_option(handle, CURLOPT_POST, 1L); break;
    }
}

// libcurl takes "*" only as the whole list.
std::string with_loopback_hosts(const std::string& no_proxy) {
    constexpr std::string_view loopback = "localhost,127.0.0.0/8,::1";
    if (no_proxy == "*") return no_proxy;
    return no_proxy.empty() ? std::string(loopback) : fmt::format("{},{}", no_proxy, loopback);
}

std::string upper_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

// The value in the entry "NAME=value" when NAME is `name`.
const char* value_if_named(const char* entry, std::string_view name) {
    return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=' ? entry + name.size() + 1
                                                                                           : nullptr;
}

}  // namespace

ProxySettings proxy_settings_for(std::string_view scheme, const char* const* environment) {
    const std::string own = text::lower_ascii(scheme) + "_proxy";
    const std::string own_upper = upper_ascii(own);
    // In the order they are asked: the first set and not empty wins, the scheme's own only
    // when there is a scheme.
    const std::array<std::string_view, 6> names = {own, own_upper, "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    constexpr std::size_t first_no_proxy = 4;
    // One pass over the environment: the first entry of each name, as getenv would find it.
    // Most entries are passed over on their first letter.
    std::array<bool, 256> first_letters{};
    for (const std::string_view name : names) {
        first_letters[static_cast<unsigned char>(name[0])] = true;
    }
    std::array<const char*, names.size()> values{};
    for (const char* const* entry = environment; *entry != nullptr; ++entry) {
        const char first = **entry;
        if (!first_letters[static_cast<unsigned char>(first)]) {
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (values[i] == nullptr && names[i][0] == first) {
                values[i] = value_if_named(*entry, names[i]);
            }
        }
    }
    const auto first_set = [&values](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (values[i] != nullptr && *values[i] != '\0') {
                return std::string(values[i]);
            }
        }
        return std::string();
    };
    ProxySettings settings;
    if (!scheme.empty()) {
        settings.proxy = first_set(0, first_no_proxy);
    }
    settings.no_proxy = first_set(first_no_proxy, names.size());
    return settings;
}

bool within_reach(Reach reach, std::string_view start, std::string_view target) {
    if (reach == Reach::any) return true;
    try {
        const url::ParsedUrl next = url::parse(target);
        return url::is_secure_or_loopback(next) && !(next.scheme == "http" && scheme_of(start) == "https");
    } catch (const Error&) {
        return false;
    }
}

std::string status_text(std::uint16_t status) {
    return fmt::format("{} {}", status, reason_phrase(status));
}

std::optional<std::string_view> Response::header(std::string_view name) const {
    for (const Header& h : headers) {
        if (text::equal_ascii_case_insensitive(h.name, name)) {
            return std::string_view(h.value);
        }
    }
    return std::nullopt;
}

namespace {

std::string ascii_address(const std::string& address) {
    // libcurl's own conversion of an international host name fails outside a UTF-8 locale.
    try {
        return url::with_ascii_host(address);
    } catch (const Error& error) {
        throw TransportError(error.message());
    }
}

// A write whose request went out may have made its change on the tracker however it failed
// afterwards, so sending it again could make it twice. The request's size tells, as the upload
// count stays 0 for a DELETE.
bool write_went_out(CURL* easy, Method method) {
    if (!is_write(method)) {
        return false;
    }
    long sent = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &sent);
    return sent > 0;
}

// A transport failure, with the warning that the change may have been made when it may.
TransportError transport_failure(bool change_unknown, std::string_view cause) {
    return TransportError(change_unknown ? fmt::format("{}{}", cause, change_may_have_been_made) : std::string(cause));
}

bool closed_before_reply(CURLcode result) {
    return result == CURLE_GOT_NOTHING || result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR;
}

// Clears the upload the callbacks read once its request is done, however it ends.
struct UploadInFlight {
    Upload& upload;
    UploadInFlight(Upload& given, MultipartBody* body) : upload(given) { upload.body = body; }
    ~UploadInFlight() { upload.body = nullptr; }
    UploadInFlight(const UploadInFlight&) = delete;
    UploadInFlight& operator=(const UploadInFlight&) = delete;
};

}  // namespace

// One easy handle for the session's life: what every request has alike is set on it once, and
// each request sets or clears all the rest.
struct Session::Handle {
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::array<char, CURL_ERROR_SIZE> error_text{};
    // The request in flight, filled afresh for each; libcurl is given their addresses once.
    Reply reply;
    Upload upload{nullptr, &reply};
    // Nearly every request sends the same headers, token, proxy, limits and buffer size, so
    // each is handed to libcurl again only when it differs from the last request's; the time a
    // whole request has left differs from hop to hop, and is given to each.
    std::vector<Header> headers;
    // The token the header lines carry: set for a hop on the request's own origin only.
    std::optional<SecretString> token;
    HeaderList header_lines;
    ProxySettings proxy;
    std::optional<TimeOptions> time_limits;
    long buffer_size = 0;
    bool fresh_connection = false;

    void use_headers(const std::vector<Header>& wanted, const SecretString* bearer) {
        const auto same = [](const Header& a, const Header& b) { return a.name == b.name && a.value == b.value; };
        const bool same_token = bearer != nullptr ? token && token->expose() == bearer->expose() : !token;
        if (header_lines && same_token && std::equal(wanted.begin(), wanted.end(), headers.begin(), headers.end(), same)) {
            return;
        }
        HeaderList lines = header_list(wanted, bearer);
        set_option(easy.get(), CURLOPT_HTTPHEADER, lines.get());
        header_lines = std::move(lines);
        headers = wanted;
        token.reset();
        if (bearer != nullptr) {
            token.emplace(*bearer);
        }
    }

    // Read from the environment for every request, as the variables may change between them.
    void use_proxy(std::string_view scheme, Reach reach) {
        ProxySettings wanted = proxy_settings_for(scheme, environ);
        if (reach == Reach::secure_only) wanted.no_proxy = with_loopback_hosts(wanted.no_proxy);
        if (wanted.proxy != proxy.proxy) {
            set_option(easy.get(), CURLOPT_PROXY, wanted.proxy.c_str());
            proxy.proxy = std::move(wanted.proxy);
        }
        if (wanted.no_proxy != proxy.no_proxy) {
            set_option(easy.get(), CURLOPT_NOPROXY, wanted.no_proxy.c_str());
            proxy.no_proxy = std::move(wanted.no_proxy);
        }
    }

    void use_limits(const Limits& limits) {
        const TimeOptions wanted = time_options(limits);
        if (time_limits != wanted) {
            apply_time_options(easy.get(), wanted);
            time_limits = wanted;
        }
    }

    // Larger pieces for streamed files: fewer calls into the sink and fewer writes to disk.
    void use_buffer_for(const BodySink* sink) {
        const long wanted = sink != nullptr ? streamed_buffer_size : long{CURL_MAX_WRITE_SIZE};
        if (wanted != buffer_size) {
            set_option(easy.get(), CURLOPT_BUFFERSIZE, wanted);
            buffer_size = wanted;
        }
    }

    // A write goes on a connection opened for it: on a kept-alive one that the far end closes
    // after reading it, libcurl would send it a second time. Reads keep reusing connections.
    void use_connection_for(Method method) {
        const bool wanted = is_write(method);
        if (wanted != fresh_connection) {
            set_option(easy.get(), CURLOPT_FRESH_CONNECT, wanted ? 1L : 0L);
            fresh_connection = wanted;
        }
    }

    // The reply state of a new hop, nothing of the last one's kept.
    Reply& start_reply(const Request& request, std::optional<std::string> time_out_text) {
        reply = Reply{};
        reply.time_out_text = std::move(time_out_text);
        reply.handle = easy.get();
        reply.method = request.method;
        reply.max_body = request.max_body;
        reply.sink = request.sink;
        reply.secure_only = request.reach == Reach::secure_only;
        reply.start = request.url;
        return reply;
    }

    // libcurl's words for a failed transfer, but for a time-out the hop words otherwise.
    [[nodiscard]] std::string failure_text(CURLcode result) const {
        if (result == CURLE_OPERATION_TIMEDOUT && reply.time_out_text) {
            return *reply.time_out_text;
        }
        return error_text[0] != '\0' ? std::string(error_text.data()) : std::string(curl_easy_strerror(result));
    }

    // Why a request that got no whole reply failed. libcurl takes a clean close inside the headers
    // for the end of the reply; any other cause is its own.
    [[nodiscard]] std::string failure_before_reply(CURLcode result, bool change_unknown) const {
        if (result == CURLE_OK) {
            return "the reply ended inside its headers";
        }
        if (change_unknown && reply.header_state == HeaderState::awaiting_status_line && closed_before_reply(result)) {
            return "the connection closed before the tracker answered";
        }
        return failure_text(result);
    }

    // What the last hop of `request`, sent to `address`, gave.
    Response response_of(const Request& request, CURLcode result, const std::string& address) {
        CURL* handle = easy.get();
        if (reply.callback_error) {
            std::rethrow_exception(reply.callback_error);
        }
        if (!reply.unfollowed_redirect.empty()) {
            throw TransportError(reply.unfollowed_redirect);
        }
        if (!reply.refused_address.empty()) {
            throw TransportError("refused " + reply.refused_address +
                                 ": only https, or plain http to a loopback address, is allowed here");
        }
        // Once a write went out, the tracker may have made its change however the reply failed.
        const bool change_unknown = write_went_out(handle, request.method);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        const bool too_large = reply.body_too_large;
        // A reply refused for its size did arrive: it fails to read, it is not worth sending again.
        const bool reply_arrived = reply.header_state == HeaderState::final_block_ended && status != 0;
        if (!reply_arrived) {
            throw transport_failure(change_unknown, failure_before_reply(result, change_unknown));
        }
        Response response{static_cast<std::uint16_t>(status), address, std::move(reply.headers),
                          std::move(reply.body), reply.body_cut, nullptr};
        if (result != CURLE_OK && !reply.body_cut) {
            // After a write's 2xx the tracker took it: only the reply of its change is lost.
            const std::string cause = too_large ? too_large_text(*request.max_body) : failure_text(result);
            response.body_error = std::make_exception_ptr(transport_failure(change_unknown && is_success(status), cause));
        }
        return response;
    }
};

Session::Session() : handle_(std::make_unique<Handle>()) {
    ensure_curl_initialised();
    handle_->easy.reset(curl_easy_init());
    if (!handle_->easy) {
        throw Error("the HTTP client cannot be initialised");
    }
    apply_invariants(handle_->easy.get(), handle_->error_text.data(), handle_->reply, handle_->upload);
}

Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

Response Session::send(const Request& request) {
    // libcurl would guess "http://" for an address without a scheme and send the token in clear.
    if (scheme_of(request.url).empty()) {
        throw TransportError("the address has no scheme (http:// or https://)");
    }
    Handle& handle = *handle_;
    CURL* easy = handle.easy.get();

    // Only a request that asks for the token carries it.
    std::optional<MultipartBody> multipart;
    std::vector<Header> form_headers;
    if (!request.form.empty()) {
        multipart.emplace(request.form);
        form_headers = request.headers;
        form_headers.push_back({"Content-Type", multipart->content_type()});
    }
    const std::vector<Header>& headers = multipart ? form_headers : request.headers;
    handle.use_headers(headers, request.bearer_token);
    const UploadInFlight upload(handle.upload, multipart ? &*multipart : nullptr);
    handle.use_buffer_for(request.sink);
    handle.use_limits(request.limits);
    handle.use_connection_for(request.method);

    // Every hop is a transfer of its own, a body sent from its first byte each time.
    const WholeRequestClock clock(request.limits);
    std::string address = ascii_address(request.url);
    for (long redirects = 0;; ++redirects) {
        const std::optional<long> time_left = clock.next_hop_ms();
        if (!time_left) {
            // Nothing of this hop went out, and the one before was answered whole: nothing of a
            // write was made.
            throw TransportError(clock.timed_out_text(redirects));
        }
        set_option(easy, CURLOPT_TIMEOUT_MS, *time_left);
        handle.use_proxy(scheme_of(address), request.reach);
        handle.error_text.fill('\0');
        Reply& reply = handle.start_reply(request, clock.hop_time_out_text(redirects));
        set_option(easy, CURLOPT_URL, address.c_str());
        apply_method(easy, request.method, request.body ? &*request.body : nullptr, handle.upload);
        const CURLcode result = curl_easy_perform(easy);
        if (reply.redirect_target.empty()) {
            return handle.response_of(request, result, address);
        }
        if (redirects == max_redirects) {
            throw TransportError(fmt::format("Maximum ({}) redirects followed", max_redirects));
        }
        address = ascii_address(reply.redirect_target);
        handle.use_headers(headers, on_origin_of(request.url, address) ? request.bearer_token : nullptr);
        if (multipart) {
            multipart->rewind();
        }
    }
}

}  // namespace http

}  // namespace quillet_client
