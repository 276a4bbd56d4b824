#pragma once

#include <exception>
#include <string>
#include <vector>

#include "quillet_client/error.hpp"

namespace quillet_client::testing {

// The messages of what the call throws, outermost first; empty when it throws nothing.
template <class Call>
std::vector<std::string> failure_chain(Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error_chain(error);
    }
    return {};
}

}  // namespace quillet_client::testing
