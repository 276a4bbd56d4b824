#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "quillet_client/api_error.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/client_error.hpp"
#include "quillet_client/encoding.hpp"

// Shared by the operation files of the API module.
namespace quillet_client::api::detail {

// Runs one client call; a ClientError it throws comes back as the client kind of ApiError.
template <class Call>
decltype(auto) via_client(Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (const ClientError& error) {
        raise(ApiError::client(error));
    }
}

template <class Record>
[[nodiscard]] Record get(const Client& client, const std::string& path) {
    return via_client([&] { return client.get_json<Record>(path); });
}

}  // namespace quillet_client::api::detail
