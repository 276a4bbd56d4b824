#pragma once

#include <chrono>
#include <functional>

namespace quillet_client {

// The whole-request limit of a JSON request.
inline constexpr std::chrono::milliseconds json_request_limit{10'000};

// Apart from client.hpp, so what only passes the options along stays light to include.
struct ClientOptions {
    std::chrono::milliseconds request_limit = json_request_limit;  // from connect to last byte
    std::chrono::milliseconds connect_limit{10'000};  // file transfers
    std::chrono::milliseconds stall_limit{10'000};    // file transfers: longest stretch without progress
    // How the pauses between GET attempts are waited out; unset, they are slept.
    std::function<void(std::chrono::milliseconds)> pause;
};

}  // namespace quillet_client
