#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_tracker.hpp"

namespace qlt::testing {

// The first update of ABC-1 is refused with HTTP 400 and the project's settings give the
// field `field` the project-side type `project_type`; later updates succeed.
inline void refuse_first_update(FakeTracker& tracker, const std::string& field, const std::string& project_type) {
    tracker.queue("POST", "/api/issues/ABC-1", Reply::json(R"({"error":"incompatible type"})", 400));
    tracker.answer("POST", "/api/issues/ABC-1", Reply::json("{}"));
    tracker.answer("GET", "/api/admin/projects", Reply::json(R"([{"id":"0-7","shortName":"ABC"}])"));
    tracker.answer("GET", "/api/admin/projects/0-7/customFields",
                   Reply::json(R"([{"$type":")" + project_type + R"(","field":{"name":")" + field + R"("}}])"));
}

// The bodies of the updates of ABC-1, each checked to go to `target`.
inline std::vector<std::string> update_bodies(const FakeTracker& tracker, const std::string& target) {
    std::vector<std::string> bodies;
    for (const auto& request : tracker.requests("POST", "/api/issues/ABC-1")) {
        EXPECT_EQ(request.target, target);
        bodies.push_back(request.body);
    }
    return bodies;
}

}  // namespace qlt::testing
