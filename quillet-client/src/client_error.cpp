/*
 * ClientError records one failure of three kinds (status, decode or transport) with its URL and
 * either the status and body or the causing exception. Its message is built once, in the
 * constructor. throw_client_error throws it with the source nested inside, so error_chain can walk
 * from the ClientError down to the original cause.
 */
#include "quillet_client/client_error.hpp"

#include <fmt/format.h>

#include <utility>

#include "quillet_client/error.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/url.hpp"

namespace quillet_client {

namespace {

// Turns a stored exception into text; an exception not derived from std::exception gives "unknown
// error".
std::string message_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& inner) {
        return quillet_client::message_of(inner);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

ClientError::ClientError(Kind kind, std::uint16_t status, std::string url, std::string body,
                         std::exception_ptr source)
    : kind_(kind), status_(status), url_(std::move(url)), body_(std::move(body)), source_(std::move(source)) {
    // Messages show the URL through for_display, while url_ keeps the URL exactly as given.
    const std::string shown_url = url::for_display(url_);
    switch (kind_) {
        case Kind::status: message_ = fmt::format("HTTP {} from {}: {}", status_, shown_url, body_); break;
        case Kind::decode: message_ = fmt::format("decode response from {}: {}", shown_url, message_of(source_)); break;
        case Kind::transport:
            message_ = fmt::format("transport error to {}: {}", shown_url, message_of(source_));
            break;
    }
}

ClientError ClientError::status_error(std::uint16_t status, std::string url, std::string body) {
    // Status errors carry no source, so throw_client_error throws them alone.
    return {Kind::status, status, std::move(url), std::move(body), nullptr};
}

ClientError ClientError::decode_error(std::string url, std::exception_ptr source) {
    // Decode and transport errors carry status 0 and an empty body; their detail lives in source.
    return {Kind::decode, 0, std::move(url), {}, std::move(source)};
}

ClientError ClientError::transport_error(std::string url, std::exception_ptr source) {
    return {Kind::transport, 0, std::move(url), {}, std::move(source)};
}

// A field-by-field form with quoted values. The final return {} is reached only if kind_ holds a
// value outside the three enumerators.
std::string ClientError::debug() const {
    const std::string url = url::for_display(url_);
    switch (kind_) {
        case Kind::status:
            return fmt::format("Status {{ status: {}, url: {}, body: {} }}", status_, log::debug_quoted(url),
                               log::debug_quoted(body_));
        case Kind::decode:
            return fmt::format("Decode {{ url: {}, source: {} }}", log::debug_quoted(url),
                               log::debug_quoted(message_of(source_)));
        case Kind::transport:
            return fmt::format("Transport {{ url: {}, source: {} }}", log::debug_quoted(url),
                               log::debug_quoted(message_of(source_)));
    }
    return {};
}

// Rethrows the source, then throws the error from inside that handler with the source nested in
// it, so a catch of ClientError can reach the source through std::rethrow_if_nested.
void throw_client_error(const ClientError& error) {
    if (!error.source()) {
        throw error;
    }
    try {
        std::rethrow_exception(error.source());
    } catch (...) {
        std::throw_with_nested(error);
    }
}

}  // namespace quillet_client
