#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "quillet_client/error.hpp"

namespace quillet_client {
class ClientError;
}

namespace quillet_client::api {

// The failure of a tracker operation. The client kind is transparent: its message and its
// cause chain are the wrapped ClientError's own. Throw it with `raise` so the chain comes along.
class ApiError : public Error {
public:
    enum class Kind { client, board_not_found, sprint_not_found, invalid };

    [[nodiscard]] static ApiError client(const ClientError& error);
    [[nodiscard]] static ApiError board_not_found(std::string board);
    [[nodiscard]] static ApiError sprint_not_found(std::string sprint, std::string board);
    [[nodiscard]] static ApiError invalid(std::string message);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The wrapped client error; null unless kind() is client.
    [[nodiscard]] const ClientError* client_error() const noexcept { return client_.get(); }
    // The next error of the chain (the client error's cause); null when there is none.
    [[nodiscard]] std::exception_ptr source() const noexcept { return source_; }
    // Diagnostic form: the variant name and its quoted fields, e.g. BoardNotFound("Team").
    [[nodiscard]] std::string debug() const;

private:
    ApiError(Kind kind, const std::string& message, std::vector<std::string> texts);

    Kind kind_;
    std::vector<std::string> texts_;  // the variant's own texts, in declaration order
    std::shared_ptr<const ClientError> client_;
    std::exception_ptr source_;
};

// The failure of the daily sync: the steps that succeeded before the failing one and the
// failing step's error. Its message and cause chain are the error's.
class DailySyncFailure : public Error {
public:
    DailySyncFailure(std::vector<std::string> completed, ApiError error);

    [[nodiscard]] const std::vector<std::string>& completed() const noexcept { return completed_; }
    [[nodiscard]] const ApiError& error() const noexcept { return error_; }

private:
    std::vector<std::string> completed_;
    ApiError error_;
};

// Throw the error, nested over its source when it has one.
[[noreturn]] void raise(const ApiError& error);
[[noreturn]] void raise(const DailySyncFailure& failure);

}  // namespace quillet_client::api
