#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fake_tracker.hpp"

namespace qlt::testing {

// A small in-memory tracker to try every qlt command against: two projects, two boards with
// sprints, a dozen issues, two articles and an attachment, in the published API's shapes.
// Every change is kept for the tracker's lifetime; an unknown route, command or field gets
// the tracker's error shape and a 400.
class DemoTracker {
public:
    static constexpr std::string_view token = "perm:demo-token-0000";

    // Epoch milliseconds; the data set's dates are laid out around the UTC day it gives at start.
    using Clock = std::function<std::int64_t()>;
    [[nodiscard]] static std::int64_t system_now();

    // Port 0 picks a free one.
    explicit DemoTracker(int port = 0, Clock now = system_now);
    ~DemoTracker();
    DemoTracker(const DemoTracker&) = delete;
    DemoTracker& operator=(const DemoTracker&) = delete;

    [[nodiscard]] std::string url() const { return server_.url(); }
    // The server underneath, for tests that stand faults between qlt and the tracker.
    [[nodiscard]] FakeTracker& server() { return server_; }
    [[nodiscard]] const FakeTracker& server() const { return server_; }

private:
    struct State;
    std::unique_ptr<State> state_;  // declared first: the server's threads use it until it stops
    FakeTracker server_;
};

}  // namespace qlt::testing
