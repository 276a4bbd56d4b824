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
[[nodiscard]] Record get(const Client& client, const std::string& path, Reading reading = Reading::data) {
    return via_client([&] { return client.get_json<Record>(path, reading); });
}

}  // namespace quillet_client::api::detail

namespace quillet_client::api {

// An id as one percent-encoded path segment. Invalid for an empty id, "." or "..": the URL
// would drop that segment or climb out of it, and the request would reach another resource.
[[nodiscard]] inline std::string path_segment(std::string_view id) {
    if (id.empty() || id == "." || id == "..") {
        raise(ApiError::invalid("`" + std::string(id) + "` is not an id"));
    }
    return encode_component(id);
}

}  // namespace quillet_client::api
