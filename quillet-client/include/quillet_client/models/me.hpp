#pragma once

#include "quillet_client/json_record.hpp"

#include <optional>
#include <string>

namespace quillet_client::models {

// The reply of the login check: who the token belongs to.
struct Me {
    std::string login;
    std::optional<std::string> fullName;

    bool operator==(const Me&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::Me>;
}  // namespace quillet_client
