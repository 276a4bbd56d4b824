#pragma once

#include <string>
#include <string_view>

namespace quillet_client {

// A secret text (the API token) whose memory is wiped when it is dropped or replaced.
// It has no stream operator and no implicit conversion, so it cannot slip into output.
class SecretString {
public:
    SecretString() = default;
    explicit SecretString(std::string value);
    SecretString(const SecretString& other);
    SecretString(SecretString&& other) noexcept;
    SecretString& operator=(const SecretString& other);
    SecretString& operator=(SecretString&& other) noexcept;
    ~SecretString();

    [[nodiscard]] std::string_view expose() const { return value_; }
    [[nodiscard]] bool empty() const { return value_.empty(); }

private:
    void wipe() noexcept;
    std::string value_;
};

}  // namespace quillet_client
