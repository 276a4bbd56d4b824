#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace quillet_client {

// How a tracker request failed: a reply status outside 200-299, a success reply that does not
// decode, or no usable reply at all. Decode and transport errors carry the inner error as their
// source; thrown through `throw_client_error`, that source is also their nested cause.
class ClientError : public std::exception {
public:
    enum class Kind { status, decode, transport };

    [[nodiscard]] static ClientError status_error(std::uint16_t status, std::string url, std::string body);
    // `source` is the inner error (the JSON reader's, the HTTP layer's); it must not be null.
    [[nodiscard]] static ClientError decode_error(std::string url, std::exception_ptr source);
    [[nodiscard]] static ClientError transport_error(std::string url, std::exception_ptr source);

    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
    // The whole display text, NUL bytes of a reply body included.
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] std::uint16_t status() const { return status_; }  // 0 unless a status error
    [[nodiscard]] const std::string& url() const { return url_; }
    [[nodiscard]] const std::string& body() const { return body_; }  // empty unless a status error
    [[nodiscard]] std::exception_ptr source() const { return source_; }
    // E.g. `Status { status: 404, url: "...", body: "..." }`.
    [[nodiscard]] std::string debug() const;

private:
    ClientError(Kind kind, std::uint16_t status, std::string url, std::string body, std::exception_ptr source);

    Kind kind_;
    std::uint16_t status_;
    std::string url_;
    std::string body_;
    std::exception_ptr source_;
    std::string message_;
};

// Throws the error with its source, if any, nested inside it.
[[noreturn]] void throw_client_error(const ClientError& error);

}  // namespace quillet_client
