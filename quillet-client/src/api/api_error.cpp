/*
 * Builds the API layer's errors and throws them. An ApiError keeps its kind and the texts its
 * message was made from, so debug() can show each text quoted, and a client failure also keeps its
 * ClientError and source exception. raise throws an ApiError or DailySyncFailure nested over that
 * recorded source when there is one, so the cause stays reachable through std::rethrow_if_nested.
 */
#include "quillet_client/api_error.hpp"

#include <fmt/format.h>

#include "quillet_client/client_error.hpp"
#include "quillet_client/log.hpp"

namespace quillet_client::api {

namespace {

// With no source the error is thrown plainly. Otherwise the source is rethrown only so that the
// catch block can attach it, through std::throw_with_nested, as the nested exception of the error
// it throws.
[[noreturn]] void throw_over(const std::exception_ptr& source, const auto& error) {
    if (!source) {
        throw error;
    }
    try {
        std::rethrow_exception(source);
    } catch (...) {
        std::throw_with_nested(error);
    }
}

}  // namespace

ApiError::ApiError(Kind kind, const std::string& message, std::vector<std::string> texts)
    : Error(message), kind_(kind), texts_(std::move(texts)) {}

ApiError ApiError::client(const ClientError& error) {
    ApiError wrapped(Kind::client, error.message(), {});
    wrapped.client_ = std::make_shared<const ClientError>(error);
    wrapped.source_ = error.source();
    return wrapped;
}

ApiError ApiError::board_not_found(std::string board) {
    const auto message = fmt::format("board '{}' not found", board);
    return ApiError(Kind::board_not_found, message, {std::move(board)});
}

ApiError ApiError::sprint_not_found(std::string sprint, std::string board) {
    const auto message = fmt::format("sprint '{}' not found on board '{}'", sprint, board);
    return ApiError(Kind::sprint_not_found, message, {std::move(sprint), std::move(board)});
}

ApiError ApiError::invalid(std::string message) {
    const auto text = message;
    return ApiError(Kind::invalid, text, {std::move(message)});
}

std::string ApiError::debug() const {
    switch (kind_) {
        case Kind::client: return "Client(" + client_->debug() + ")";
        // The indexes rely on the factories above: board_not_found and invalid are built with one
        // text and sprint_not_found with two, in the order printed here.
        case Kind::board_not_found: return "BoardNotFound(" + log::debug_quoted(texts_[0]) + ")";
        case Kind::sprint_not_found:
            return "SprintNotFound(" + log::debug_quoted(texts_[0]) + ", " + log::debug_quoted(texts_[1]) + ")";
        case Kind::invalid: return "Invalid(" + log::debug_quoted(texts_[0]) + ")";
    }
    return {};
}

DailySyncFailure::DailySyncFailure(std::vector<std::string> completed, ApiError error)
    : Error(error.message()), completed_(std::move(completed)), error_(std::move(error)) {}

void raise(const ApiError& error) { throw_over(error.source(), error); }

void raise(const DailySyncFailure& failure) { throw_over(failure.error().source(), failure); }

}  // namespace quillet_client::api
