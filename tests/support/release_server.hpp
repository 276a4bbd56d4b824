#pragma once

#include <filesystem>
#include <future>
#include <string>

#include "fake_tracker.hpp"
#include "temp_home.hpp"

namespace qlt::testing {

// A release package server on loopback serving what scripts/release publishes: the asset of
// this platform under "<base>/latest/" with its ".sha256" sidecar, and a HEAD with Last-Modified.
class ReleaseServer {
public:
    ReleaseServer();

    [[nodiscard]] std::string base() const;       // for `--url`
    [[nodiscard]] std::string asset_url() const;  // what qlt fetches
    [[nodiscard]] std::string asset_path() const;

    // Publishes `binary` through scripts/release. Throws std::runtime_error when the script fails.
    void publish(const std::filesystem::path& binary, const std::string& last_modified);

    // From now on a GET of the published asset is answered only once `opened` is ready (or after
    // 30 s), so a test can act while an update waits for its download.
    void hold_asset(std::shared_future<void> opened);

    [[nodiscard]] FakeTracker& http() { return server_; }

private:
    FakeTracker server_;
    TempHome files_;
    Reply asset_;
};

}  // namespace qlt::testing
