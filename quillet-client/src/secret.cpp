/*
 * Holds a secret string and overwrites its bytes with OPENSSL_cleanse before clearing them,
 * whenever the value is replaced, moved out of or destroyed.
 */
#include "quillet_client/secret.hpp"

#include <openssl/crypto.h>

#include <utility>

namespace quillet_client {

SecretString::SecretString(std::string value) : value_(std::move(value)) {}

SecretString::SecretString(const SecretString& other) : value_(other.value_) {}

SecretString::SecretString(SecretString&& other) noexcept : value_(other.value_) { other.wipe(); }

SecretString& SecretString::operator=(const SecretString& other) {
    if (this != &other) {
        // The old secret is wiped before it is overwritten, so its bytes do not linger in a buffer
        // the assignment may reuse or free.
        wipe();
        value_ = other.value_;
    }
    return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
    if (this != &other) {
        wipe();
        value_ = other.value_;
        other.wipe();
    }
    return *this;
}

SecretString::~SecretString() { wipe(); }

// Copies instead of moving, so short-string buffers never carry the secret away unwiped.
void SecretString::wipe() noexcept {
    if (!value_.empty()) {
        OPENSSL_cleanse(value_.data(), value_.size());
        value_.clear();
    }
}

}  // namespace quillet_client
