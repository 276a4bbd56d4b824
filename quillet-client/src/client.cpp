/*
 * A client for an HTTP tracker: Client builds requests against a base URL, sends them through
 * session_, and turns every failure into a ClientError thrown with its cause nested inside. GETs
 * go through get_attempts, which retries transport failures and 5xx replies after the pauses in
 * retry_pauses. Writes (POST, DELETE) go once through send_once and are never retried. The bearer
 * token is attached only to URLs on the base origin. A 2xx reply to a write that turns out to be
 * an HTML page is reported as a decode failure. download streams a body into the caller's sink and
 * counts its bytes.
 */
#include "quillet_client/client.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <thread>
#include <utility>

#include "quillet_client/error.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/token.hpp"
#include "quillet_client/url.hpp"
#include "quillet_client/utf8_lossy.hpp"

namespace quillet_client {

namespace {

constexpr std::string_view log_target = "quillet_client::client";
// Two pauses allow at most three attempts: a wait of 200 ms before the second and of 800 ms before
// the third.
constexpr std::array<std::chrono::milliseconds, 2> retry_pauses{std::chrono::milliseconds(200),
                                                                std::chrono::milliseconds(800)};

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }
bool is_server_error(std::uint16_t status) { return status >= 500 && status <= 599; }

// The header counts only if every byte is a tab or printable ASCII (32 to 126). Any other byte
// makes it absent, and then response_is_html falls back to sniffing the body.
std::optional<std::string> usable_content_type(const http::Response& response) {
    const auto value = response.header("Content-Type");
    if (!value) {
        return std::nullopt;
    }
    for (const unsigned char c : *value) {
        if (c != '\t' && (c < 32 || c > 126)) {
            return std::nullopt;
        }
    }
    return std::string(*value);
}

// After a redirect to another origin the status is that origin's, which got no token: it is
// named, lest a refusal there read as the tracker's.
ClientError status_error_of(const std::string& url, const http::Response& response) {
    const bool elsewhere = url::answered_elsewhere(url, response.final_url).has_value();
    return ClientError::status_error(response.status, elsewhere ? response.final_url : url,
                                     failure_body_text(response));
}

// Used when ClientOptions supplies no pause; it blocks the calling thread for the whole retry
// pause.
void default_pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

// A base URL made only of these characters ends or keeps its authority at any '/' put after
// it, so a path appended to it stays on its origin: no need to parse the whole address again.
bool is_plain_url_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '~' || c == ':' || c == '/';
}

bool is_path_under(std::string_view base_url, std::string_view url) {
    return url.size() > base_url.size() && url.starts_with(base_url) && url[base_url.size()] == '/';
}

}  // namespace

// check_token runs before anything else, so a rejected token throws before the URL is looked at.
Client::Client(std::string base_url, SecretString token, ClientOptions options)
    : base_url_(std::move(base_url)), token_(std::move(token)), options_(std::move(options)) {
    check_token(token_);
    while (!base_url_.empty() && base_url_.back() == '/') {
        base_url_.pop_back();
    }
    // When no origin can be derived, base_origin_ stays empty and request never attaches the
    // token.
    base_origin_ = url::origin_of(base_url_);
    base_url_is_plain_ = std::all_of(base_url_.begin(), base_url_.end(), is_plain_url_character);
    if (!options_.pause) {
        options_.pause = default_pause;
    }
}

// Plain concatenation with no separator added, so path must bring its own leading '/'. Otherwise
// it merges into the base's last segment.
std::string Client::url_for(std::string_view path) const {
    std::string url;
    url.reserve(base_url_.size() + path.size());
    return url.append(base_url_).append(path);
}

// bearer_token points at token_, so the returned Request must not outlive this Client. JSON
// transfers get one limit on the whole request. File transfers get only connect and stall limits,
// so a long but steady transfer is not cut off.
http::Request Client::request(http::Method method, std::string url, std::string_view accept,
                              Transfer transfer) const {
    http::Request request;
    request.method = method;
    // An absolute address elsewhere (say, a file on another host) is fetched without the token.
    if (base_origin_ && ((base_url_is_plain_ && is_path_under(base_url_, url)) || url::origin_of(url) == base_origin_)) {
        request.bearer_token = &token_;
    }
    request.url = std::move(url);
    request.headers.push_back({"Accept", std::string(accept)});
    if (accept == "application/json") {
        request.max_body = http::json_reply_limit;
    }
    if (transfer == Transfer::json) {
        request.limits = http::WholeRequest{options_.request_limit};
    } else {
        request.limits = http::ConnectAndStall{options_.connect_limit, options_.stall_limit};
    }
    return request;
}

http::Request Client::json_get(std::string_view path) const {
    return request(http::Method::get, url_for(path), "application/json", Transfer::json);
}

// dump() gives compact JSON; ordered_json keeps the keys in the order they were inserted.
http::Request Client::json_post(std::string url, const nlohmann::ordered_json& body) const {
    http::Request post = request(http::Method::post, std::move(url), "application/json", Transfer::json);
    post.headers.push_back({"Content-Type", "application/json"});
    post.body = body.dump();
    return post;
}

// Expects a JSON reply, so max_body is capped, but uses file limits, so a large upload is bound by
// connect and stall limits rather than request_limit.
http::Request Client::multipart_post(std::string url, MultipartForm form) const {
    http::Request post = request(http::Method::post, std::move(url), "application/json", Transfer::file);
    post.form = std::move(form);
    return post;
}

// Empty when the body could not be read at all. A cut body gets a note giving error_body_limit in
// whole KiB (integer division).
std::string failure_body_text(const http::Response& response) {
    if (response.body_error) {
        return {};
    }
    std::string text = utf8_lossy(response.body);
    if (response.body_cut) {
        text += fmt::format(" [only the first {} KiB of the reply are shown]", http::error_body_limit / 1024);
    }
    return text;
}

// For a token check, a successful reply whose final URL lies on another origin becomes a transport
// error, so a redirect cannot pass as acceptance of the token.
std::string Client::get_body(const http::Request& get, Reading reading) const {
    http::Response response = get_attempts(get);
    if (reading == Reading::token_check) {
        if (const auto elsewhere = url::answered_elsewhere(get.url, response.final_url)) {
            const Error answered(fmt::format("the token check was answered by another origin, {}", *elsewhere));
            throw_client_error(ClientError::transport_error(get.url, std::make_exception_ptr(answered)));
        }
    }
    return std::move(response.body);
}

// attempt runs from 0 to 2. Transport errors and 5xx replies are kept and retried. Any other
// non-2xx status throws at once. A 2xx whose body failed throws a transport error without a retry.
http::Response Client::get_attempts(const http::Request& get) const {
    const std::string& url = get.url;
    std::optional<ClientError> last_error;
    for (std::size_t attempt = 0; attempt <= retry_pauses.size(); ++attempt) {
        if (attempt > 0) {
            options_.pause(retry_pauses[attempt - 1]);
            log::emit(log_target, log::Level::debug, "retrying GET",
                      {log::text_field("url", url::for_display(url)), log::number_field("attempt", static_cast<std::int64_t>(attempt))});
        }
        http::Response response;
        try {
            response = session_.send(get);
        } catch (const http::TransportError&) {
            last_error = ClientError::transport_error(url, std::current_exception());
            continue;
        }
        if (is_success(response.status)) {
            if (response.body_error) {
                throw_client_error(ClientError::transport_error(url, response.body_error));
            }
            return response;
        }
        if (!is_server_error(response.status)) {
            throw_client_error(status_error_of(url, response));
        }
        last_error = status_error_of(url, response);
    }
    // last_error is always set here, because every iteration that neither returns nor throws
    // stores one.
    throw_client_error(*last_error);
}

// A single attempt. The status is checked before body_error, so a failing status is reported even
// when its body could not be read; failure_body_text then yields empty text.
http::Response Client::send_once(const http::Request& request) const {
    http::Response response;
    try {
        response = session_.send(request);
    } catch (const http::TransportError&) {
        throw_client_error(ClientError::transport_error(request.url, std::current_exception()));
    }
    if (!is_success(response.status)) {
        throw_client_error(status_error_of(request.url, response));
    }
    if (response.body_error) {
        throw_client_error(ClientError::transport_error(request.url, response.body_error));
    }
    return response;
}

// For ReplyTo::write, a std::exception cause is rewrapped as an Error whose message gains
// http::change_may_have_been_made.
ClientError Client::decode_failure(std::string url, std::exception_ptr cause, ReplyTo reply_to) {
    if (reply_to == ReplyTo::write) {
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& error) {
            cause = std::make_exception_ptr(Error(message_of(error) + std::string(http::change_may_have_been_made)));
        }
    }
    return ClientError::decode_error(std::move(url), std::move(cause));
}

// The reply body is otherwise ignored. The status alone says success, so a page in its place is
// the only thing caught here.
void Client::send_ignoring_reply(const http::Request& request) const {
    const http::Response response = send_once(request);
    if (response_is_html(usable_content_type(response), response.body)) {
        const Error page("a web page came back instead of the tracker's reply");
        throw_client_error(decode_failure(request.url, std::make_exception_ptr(page), ReplyTo::write));
    }
}

void Client::post_ignore(std::string_view path, const nlohmann::ordered_json& body) const {
    send_ignoring_reply(json_post(url_for(path), body));
}

void Client::delete_ignore(std::string_view path) const {
    send_ignoring_reply(request(http::Method::delete_, url_for(path), "application/json", Transfer::json));
}

// A declared Content-Type decides on its own: "application/json" is false even if the body is
// HTML. Without one, the first page_sniff_length bytes are trimmed and matched case-insensitively,
// so "  <!DOCTYPE HTML>" gives true.
bool response_is_html(const std::optional<std::string>& content_type, std::string_view body) {
    const auto begins_with = [](std::string_view text, std::string_view prefix) {
        return text.size() >= prefix.size() && text::equal_ascii_case_insensitive(text.substr(0, prefix.size()), prefix);
    };
    if (content_type) {
        return begins_with(text::trim_white_space(*content_type), "text/html");
    }
    const std::string lossy = utf8_lossy(body.substr(0, page_sniff_length));
    const std::string_view start = text::trim_white_space(lossy);
    return begins_with(start, "<!doctype html") || begins_with(start, "<html");
}

// The URL is resolved against base_url_. counted forwards each chunk to sink and adds its length
// to file.size. get.sink points at the local counted, which lives until get_attempts returns.
DownloadedFile Client::download(std::string_view url, const http::BodySink& sink) const {
    DownloadedFile file{resolve_youtrack_url(base_url_, url), 0, std::nullopt};
    const http::BodySink counted = [&](std::string_view chunk) {
        sink(chunk);
        file.size += chunk.size();
    };
    http::Request get = request(http::Method::get, file.url, "*/*", Transfer::file);
    get.sink = &counted;
    file.content_type = usable_content_type(get_attempts(get));
    return file;
}

}  // namespace quillet_client
