#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_tracker.hpp"
#include "openapi_fit.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/secret.hpp"

namespace quillet_client::testing {

// A client talking to a fresh fake tracker; GET retries do not wait.
class ApiTest : public ::testing::Test {
protected:
    ApiTest() : client_(tracker_.url(), SecretString("perm:test-token"), no_pause()) {}

    static ClientOptions no_pause() {
        ClientOptions options;
        options.pause = [](std::chrono::milliseconds) {};
        return options;
    }

    // Raw request targets in arrival order; every one must fit the published API.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& request : tracker_.requests()) {
            expect_fits_published_api(request);
            out.push_back(request.method + " " + request.target);
        }
        return out;
    }

    qlt::testing::FakeTracker tracker_;
    Client client_;
};

}  // namespace quillet_client::testing
