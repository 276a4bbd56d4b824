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

// An ApiTest whose tracker lists three projects: two with the short name ABC (ids "0-1", then
// "0-2") and A-B (id "0 3").
class ProjectsTest : public ApiTest {
protected:
    void serve_projects() {
        tracker_.answer("GET", "/api/admin/projects",
                        qlt::testing::Reply::json(R"([{"id":"0-1","shortName":"ABC","name":"First"},)"
                                                  R"({"id":"0-2","shortName":"ABC","name":"Second"},)"
                                                  R"({"id":"0 3","shortName":"A-B","name":"Dash"}])"));
    }
};

}  // namespace quillet_client::testing
