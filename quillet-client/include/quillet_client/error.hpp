#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet_client {

// A plain failure with a message; context layers are nested exceptions of this type.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}
    explicit Error(const char* message) : Error(std::string(message)) {}

    // The whole message: what() stops at the first NUL byte, and a reply body may hold one.
    [[nodiscard]] const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// The whole message of an exception: the full text of ours, what() of any other.
[[nodiscard]] std::string message_of(const std::exception& error);

// Runs `step`; any exception it throws comes back nested under `context`.
template <class Step>
decltype(auto) with_context(std::string_view context, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (...) {
        std::throw_with_nested(Error(std::string(context)));
    }
}

// Call inside a catch block: rethrows the active exception nested under `context`.
[[noreturn]] inline void rethrow_with_context(std::string_view context) {
    std::throw_with_nested(Error(std::string(context)));
}

// Throws Error("<step>: <the operating system's message for error_number>"), or the
// message alone when there is no step.
[[noreturn]] void throw_os_error(std::string_view step, int error_number);

// The whole messages of an exception and its nested causes, outermost first.
[[nodiscard]] std::vector<std::string> error_chain(const std::exception& error);

}  // namespace quillet_client
