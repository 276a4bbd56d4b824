#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "quillet_client/client_error.hpp"
#include "quillet_client/client_options.hpp"
#include "quillet_client/http.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/secret.hpp"

namespace quillet_client {

// A file streamed to a sink; its bytes are the sink's.
struct DownloadedFile {
    std::string url;  // the absolute address fetched
    std::uint64_t size = 0;
    std::optional<std::string> content_type;  // only when made of visible ASCII and tabs
};

using MultipartForm = std::vector<http::FilePart>;

// How much of a body's start tells a web page without a content type.
inline constexpr std::size_t page_sniff_length = 64;

// Whether a reply is a web page: by its content type when it has one, else by how the first
// `page_sniff_length` bytes of its body begin.
[[nodiscard]] bool response_is_html(const std::optional<std::string>& content_type, std::string_view body);

// What a reply is for: JSON replies are bounded as a whole; files only by connecting and by
// stalls, so a large one can take as long as it keeps moving.
enum class Transfer { json, file };

// What a GET's reply is taken for. A token check counts only when the base origin itself
// answered, since no other origin is ever sent the token.
enum class Reading { data, token_check };

// A failed reply's body as the text of its error: invalid UTF-8 replaced, a note when only its
// start was read, empty when it could not be read.
[[nodiscard]] std::string failure_body_text(const http::Response& response);

// The one door to the tracker: joins the base URL and a path, authenticates, retries GETs
// (3 attempts, on send failures and 5xx), and decodes replies. Every failure is a ClientError.
// The token is sent only to the base URL's own origin.
class Client {
public:
    // Throws quillet_client::Error when the HTTP client cannot be initialised.
    Client(std::string base_url, SecretString token, ClientOptions options = {});

    [[nodiscard]] const std::string& base_url() const { return base_url_; }

    // A token check answered by another origin fails as a transport error.
    template <class T>
    [[nodiscard]] T get_json(std::string_view path, Reading reading = Reading::data) const {
        const http::Request get = json_get(path);
        return decode_reply<T>(get.url, get_body(get, reading));
    }

    // As get_json, with the reply's bytes beside the value (pages are compared by them).
    template <class T>
    [[nodiscard]] std::pair<T, std::string> get_json_and_body(std::string_view path) const {
        const http::Request get = json_get(path);
        std::string body = get_body(get, Reading::data);
        T value = decode_reply<T>(get.url, body);
        return {std::move(value), std::move(body)};
    }

    // Writes are sent once. After a 2xx the tracker made the change, so a reply that then cannot
    // be read, sized or decoded fails saying the change may have been made, lest the user make it
    // twice; such an error keeps its kind.
    template <class T>
    [[nodiscard]] T post_json(std::string_view path, const nlohmann::ordered_json& body) const {
        const std::string url = url_for(path);
        return decode_reply<T>(url, send_once(json_post(url, body)).body, ReplyTo::write);
    }

    // Each part's content is read as it goes out.
    template <class T>
    [[nodiscard]] T post_multipart_json(std::string_view path, MultipartForm form) const {
        const std::string url = url_for(path);
        return decode_reply<T>(url, send_once(multipart_post(url, std::move(form))).body, ReplyTo::write);
    }

    // Success on any 2xx reply whose body is not a web page (a proxy's or a sign-in page may
    // stand where the tracker's answer should): that fails as a decode error.
    void post_ignore(std::string_view path, const nlohmann::ordered_json& body) const;
    void delete_ignore(std::string_view path) const;

    // A GET retried as get_json is, whose 2xx body goes to `sink` as it arrives; a body
    // cut short after some of it reached the sink is not tried again. `url` may be absolute or
    // server-relative (joined with resolve_youtrack_url). An exception the sink throws ends the
    // download and comes out unchanged.
    [[nodiscard]] DownloadedFile download(std::string_view url, const http::BodySink& sink) const;

private:
    [[nodiscard]] std::string url_for(std::string_view path) const;
    [[nodiscard]] http::Request request(http::Method method, std::string url, std::string_view accept,
                                        Transfer transfer) const;
    [[nodiscard]] http::Request json_get(std::string_view path) const;
    [[nodiscard]] http::Request json_post(std::string url, const nlohmann::ordered_json& body) const;
    [[nodiscard]] http::Request multipart_post(std::string url, MultipartForm form) const;
    // The attempts of a retried GET; a success's headers and, without a sink, its body.
    [[nodiscard]] http::Response get_attempts(const http::Request& get) const;
    // A retried GET's body, read whole.
    [[nodiscard]] std::string get_body(const http::Request& get, Reading reading) const;
    // Sends once; returns a 2xx reply read whole.
    [[nodiscard]] http::Response send_once(const http::Request& request) const;
    void send_ignoring_reply(const http::Request& request) const;

    // Whose reply is decoded: a write's failure to decode may follow a change that was made.
    enum class ReplyTo { read, write };

    [[nodiscard]] static ClientError decode_failure(std::string url, std::exception_ptr cause, ReplyTo reply_to);

    template <class T>
    [[nodiscard]] static T decode_reply(const std::string& url, std::string_view bytes, ReplyTo reply_to = ReplyTo::read) {
        try {
            return decode_json<T>(bytes);
        } catch (const std::exception&) {
            throw_client_error(decode_failure(url, std::current_exception(), reply_to));
        }
    }

    std::string base_url_;
    std::optional<std::string> base_origin_;
    // Made only of characters that end or keep its authority at a '/' put after it, so that a
    // path appended to it stays on its origin without parsing the whole address again.
    bool base_url_is_plain_ = false;
    SecretString token_;
    ClientOptions options_;
    mutable http::Session session_;  // its connection cache changes as requests go out
};

}  // namespace quillet_client
