/*
 * Turns exceptions into text: message_of picks the message of Error or ClientError, else what().
 * error_chain lists an exception's message and those of every exception nested in it, outermost
 * first. throw_os_error throws an Error for an errno value.
 */
#include "quillet_client/error.hpp"

#include <cstring>

#include "quillet_client/client_error.hpp"

namespace quillet_client {

namespace {
// Recursive: each nested level adds one entry. A nested exception not derived from std::exception
// adds "unknown error" and ends the chain.
void collect(const std::exception& error, std::vector<std::string>& chain) {
    chain.push_back(message_of(error));
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& cause) {
        collect(cause, chain);
    } catch (...) {
        chain.emplace_back("unknown error");
    }
}
}  // namespace

std::string message_of(const std::exception& error) {
    if (const auto* ours = dynamic_cast<const Error*>(&error)) {
        return ours->message();
    }
    if (const auto* client = dynamic_cast<const ClientError*>(&error)) {
        return client->message();
    }
    return error.what();
}

// An empty step yields the strerror text alone; otherwise the message reads "step: text".
void throw_os_error(std::string_view step, int error_number) {
    const std::string message = std::strerror(error_number);
    throw Error(step.empty() ? message : std::string(step) + ": " + message);
}

std::vector<std::string> error_chain(const std::exception& error) {
    std::vector<std::string> chain;
    collect(error, chain);
    return chain;
}

}  // namespace quillet_client
